/*
 * Maps paths stored in Windows form to paths on this system: a table of prefixes from the
 * settings, plus C:\WINDOWS sent to the settings folder, rewrites the start of a path, then each
 * component is matched ignoring case against the disk. Server paths (a host before a colon) pass
 * through unchanged. The remaining helpers handle folders and file names written with either
 * separator.
 */
#include "core/common/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtGlobal>
#include <algorithm>

#include "core/common/IniFile.h"

namespace qg::Paths {

namespace {

bool isSeparator(QChar c) { return c == u'\\' || c == u'/'; }

QString slashes(QString s) { return s.replace(u'\\', u'/'); }

// Only an ASCII letter followed by ':' counts as a drive.
bool isDrive(const QString& s) {
    return s.size() >= 2 && s[1] == u':' && s[0].isLetter() && s[0].unicode() < 128;
}

// `stored` starts with `prefix` (separators of either kind, any case) at a component
// boundary; the length matched.
qsizetype matchPrefix(const QString& stored, const QString& prefix) {
    // "C:\Dati\" against "c:/dati/x.fdb" becomes "C:/Dati" and matches 7 characters; "C:\Dat"
    // against "C:\Dati" fails, since 'i' is no boundary.
    QString p = slashes(prefix);
    while (p.size() > 1 && p.endsWith(u'/') && !p.endsWith(u":/")) p.chop(1);
    if (p.isEmpty() || stored.size() < p.size()) return -1;
    if (slashes(stored.left(p.size())).compare(p, Qt::CaseInsensitive) != 0) return -1;
    if (stored.size() > p.size() && !isSeparator(stored[p.size()]) && !p.endsWith(u'/') &&
        !p.endsWith(u':'))
        return -1;
    return p.size();
}

}  // namespace

// QUERYGEN_WINDIR overrides everything; otherwise XDG_CONFIG_HOME or ~/.config, followed by
// "/querygen/". The result always ends in '/'.
QString settingsFolder() {
    QString folder = qEnvironmentVariable("QUERYGEN_WINDIR");
    if (folder.isEmpty()) {
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
        folder = config + QStringLiteral("/querygen/");
    }
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

QString ensureSettingsFolder() {
    const QString folder = settingsFolder();
    // Empty when the folder cannot be created.
    return QDir().mkpath(folder) ? folder : QString();
}

Mapping Mapping::fromIni(const IniFile& settings) {
    Mapping m;
    const QString section = QStringLiteral("PercorsiLinux");
    // Each key of the section is a stored prefix and its value a local folder; empty values are
    // skipped.
    for (const QString& key : settings.keys(section)) {
        const QString folder = settings.readString(section, key);
        if (!folder.isEmpty()) m.add(key, folder);
    }
    return m;
}

void Mapping::add(const QString& prefix, const QString& localFolder) {
    entries_.append({prefix.trimmed(), localFolder.trimmed()});
}

// "srv:/db/x.fdb" and "srv/3050:D:\db\x.fdb" are server paths; "D:\x.fdb", "/home/a:b" and
// "\\srv\share\x.fdb" are not.
bool isServerPath(const QString& path) {
    static const QRegularExpression url(QStringLiteral("^[A-Za-z]+://"));
    const QString p = path.trimmed();
    if (url.match(p).hasMatch()) return true;
    if (p.startsWith(u"\\\\") || p.startsWith(u"//")) return false;
    const qsizetype colon = p.indexOf(u':');
    if (colon < 0) return false;
    if (colon == 1 && isDrive(p)) return false;  // D:\...
    // The part before the colon names a host (and maybe a port): no separator of a
    // local path may come before it, except the "/" of "host/3050".
    const QString host = p.left(colon);
    if (host.isEmpty() || host.contains(u'\\')) return false;
    const qsizetype slash = host.indexOf(u'/');
    if (slash == 0) return false;
    if (slash > 0) {
        const QString port = host.mid(slash + 1);
        bool numeric = false;
        port.toInt(&numeric);
        // A port after '/' may be a number or a name with no further '/': "a/b/c:x" is not a
        // server path.
        return numeric || (!port.isEmpty() && !port.contains(u'/'));
    }
    return true;
}

QString toLocalPath(const QString& stored, const Mapping& mapping) {
    const QString path = stored.trimmed();
    if (path.isEmpty() || isServerPath(path)) return path;

    QList<std::pair<QString, QString>> entries = mapping.entries();
    // The built-in entry comes last, and only a strictly longer match replaces the best, so a
    // settings entry of equal length wins.
    entries.append({QStringLiteral("C:\\WINDOWS"), settingsFolder()});
    qsizetype bestLength = -1;
    QString bestFolder;
    for (const auto& [prefix, folder] : entries) {
        const qsizetype n = matchPrefix(path, prefix);
        if (n > bestLength) {
            bestLength = n;
            bestFolder = folder;
        }
    }
    QString local;
    if (bestLength >= 0) {
        // With "C:\Dati" mapped to "/srv/dati", "C:\Dati\Arch\x.fdb" becomes
        // "/srv/dati/Arch/x.fdb" before the case check.
        QString rest = slashes(path.mid(bestLength));
        while (rest.startsWith(u'/')) rest.remove(0, 1);
        local = slashes(bestFolder);
        if (!rest.isEmpty()) {
            if (!local.endsWith(u'/')) local += u'/';
            local += rest;
        } else if (path.endsWith(u'\\') || path.endsWith(u'/')) {
            if (!local.endsWith(u'/')) local += u'/';
        }
    } else {
        // With no prefix matching, only the separators change.
        local = slashes(path);
    }
    return resolveCaseInsensitive(local);
}

QString findFileCaseInsensitive(const QString& folder, const QString& name) {
    if (name.isEmpty()) return {};
    QString base = folder.isEmpty() ? QStringLiteral(".") : slashes(folder);
    if (!base.endsWith(u'/')) base += u'/';
    const QString exact = base + name;
    // An exact name is tried first, so the folder is listed only when that fails; the first entry
    // equal ignoring case is taken.
    if (QFileInfo::exists(exact)) return exact;
    QDir dir(base);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return base + entry;
    return {};
}

// For "/home/u/DATI/x.FDB" each missing component is looked up ignoring case in the folder found
// so far; the first one not found ends the walk.
QString resolveCaseInsensitive(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    const bool absolute = path.startsWith(u'/');
    const QStringList parts = path.split(u'/');
    QString done = absolute ? QStringLiteral("/") : QString();
    for (qsizetype i = absolute ? 1 : 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // Empty, "." and ".." components are kept as written, without any lookup.
        if (part.isEmpty() || part == u"." || part == u"..") {
            done += part;
        } else {
            const QString found = findFileCaseInsensitive(done, part);
            if (found.isEmpty()) {
                // Not there: keep the rest as given.
                return done + parts.mid(i).join(u'/');
            }
            // With no folder yet, the lookup ran under "./", which is stripped again to keep the
            // path relative.
            done = done.isEmpty() ? found.mid(2) /* without "./" */ : found;
        }
        if (i + 1 < parts.size()) done += u'/';
    }
    return done;
}

// "/home/x" gains '/', while "C:\x" and "x" gain '\'; an empty folder stays empty.
QString withTrailingBackslash(const QString& folder) {
    if (folder.isEmpty() || isSeparator(folder.back())) return folder;
    const bool unixStyle = folder.contains(u'/') && !folder.contains(u'\\');
    return folder + (unixStyle ? u'/' : u'\\');
}

// "C:\a\b.ini" gives "C:\a\" and "C:b" gives "C:"; a bare name gives an empty string.
QString extractFilePath(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path[i]) || path[i] == u':') return path.left(i + 1);
    return {};
}

// Whatever follows the last separator or ':', so "C:\a\b.ini" gives "b.ini".
QString extractFileName(const QString& path) { return path.mid(extractFilePath(path).size()); }

}  // namespace qg::Paths
