#pragma once
// Stored paths on Linux. Settings and tool tables keep paths as Windows wrote them:
// "\" separators, drive letters, "\\server\share" prefixes, any letter case. Here they
// become local paths: "\" is a separator, "c:\windows\" is the settings folder, the
// section [PercorsiLinux] of the settings file maps a drive or a share to a local
// folder, and every component is matched case-insensitively when the exact spelling
// does not exist. Database paths are never mapped: a server path ("host:path") passes
// unchanged, since a database on a share may be held by that server's engine.
#include <QList>
#include <QString>
#include <utility>

namespace qg {

class IniFile;

namespace Paths {

// The folder that stands for "c:\windows\": $QUERYGEN_WINDIR, else
// $XDG_CONFIG_HOME/querygen/, else ~/.config/querygen/; always ends in "/".
QString settingsFolder();
// The same folder, created when missing (Windows always had its folder; a fresh Linux
// account has not). Empty when it cannot be created.
QString ensureSettingsFolder();

// Prefixes (a drive "D:" or a share "\\server\share") and the local folders they
// stand for. The longest matching prefix wins; matching ignores case and separator
// kind.
class Mapping {
public:
    // The section "PercorsiLinux": one key per prefix, its value the local folder.
    static Mapping fromIni(const IniFile& settings);
    void add(const QString& prefix, const QString& localFolder);
    const QList<std::pair<QString, QString>>& entries() const { return entries_; }

private:
    QList<std::pair<QString, QString>> entries_;
};

// True for a Firebird server path: "SRV:D:\DATI\x.fdb", "host/3050:/path",
// "inet://host/path". A drive letter ("D:\x.fdb"), a share ("\\srv\dati\x.fdb") and a
// local path are not.
bool isServerPath(const QString& path);

// The local path of a stored path: server paths unchanged; "c:\windows\" and mapped
// prefixes replaced by their folder; "\" turned into "/"; each existing component
// found case-insensitively. A relative path stays relative.
QString toLocalPath(const QString& stored, const Mapping& mapping = {});

// The entry of `folder` whose name equals `name` ignoring case (the exact spelling
// first); its full path, or empty when there is none.
QString findFileCaseInsensitive(const QString& folder, const QString& name);
// An existing path found component by component ignoring case; the part that does
// not exist is kept as given.
QString resolveCaseInsensitive(const QString& path);

// The folder with a final separator, so that names are joined by plain concatenation:
// "/" for a path written with "/" only, "\" otherwise; empty stays empty.
QString withTrailingBackslash(const QString& folder);
// The folder part (with its final separator) and the name part of a path, "\", "/"
// and a drive's ":" all counting as separators.
QString extractFilePath(const QString& path);
QString extractFileName(const QString& path);

}  // namespace Paths
}  // namespace qg
