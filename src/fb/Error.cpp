/*
 * Builds fb::Error from a client status vector and classifies it by the engine codes it carries.
 * fromStatus() gathers the formatted message lines, SQLCODE and SQLSTATE, then walks the vector to
 * collect each isc_arg_gds code and the first operating-system error number and text. The is...()
 * predicates test membership in that code list, with the system error number or text also checked
 * for a missing file.
 */
#include "fb/Error.h"

#include "fb/ClientApi.h"

#include <cerrno>
#include <cstring>

namespace fb {

Error::Error(const std::string& text, int sqlcode, std::string sqlstate,
             std::vector<intptr_t> gdsCodes, int osError)
    : std::runtime_error(text),
      text_(text),
      sqlcode_(sqlcode),
      sqlstate_(std::move(sqlstate)),
      gdsCodes_(std::move(gdsCodes)),
      osError_(osError) {}

Error Error::fromStatus(const intptr_t* status, const std::string& context) {
    std::string text;
    char buf[1024];
    const ISC_STATUS* p = status;
    // fb_interpret advances p through the vector and returns each message's length, so lines are
    // joined until it returns 0; the context is used only when nothing was formatted.
    while (fb_interpret(buf, sizeof buf, &p) > 0) {
        if (!text.empty()) text += '\n';
        text += buf;
    }
    if (text.empty() && !context.empty()) text = context;

    int sqlcode = int(isc_sqlcode(status));
    // SQLSTATE has five characters; the zeroed sixth byte and strnlen bound the copy even if
    // nothing was written.
    char state[6] = {0};
    fb_sqlstate(state, status);

    std::vector<intptr_t> codes;
    int osError = 0;
    std::string osText;
    // Walk the vector: isc_arg_gds codes, and the operating system error that
    // the engine attaches to I/O failures.
    for (const ISC_STATUS* s = status; *s != isc_arg_end;) {
        // Entries are tag and value pairs, up to isc_arg_end; only the first system error number
        // and text are kept.
        ISC_STATUS arg = *s++;
        ISC_STATUS val = *s++;
        switch (arg) {
            case isc_arg_gds:
                codes.push_back(val);
                break;
            case isc_arg_unix:
            case isc_arg_win32:
            case isc_arg_dos:
                if (!osError) osError = int(val);
                break;
            case isc_arg_interpreted:
                if (osText.empty() && val) osText = reinterpret_cast<const char*>(val);
                break;
            case isc_arg_cstring:
                // A cstring entry has three words, tag, length and pointer; the pair read above
                // took the length, so the pointer is skipped here.
                ++s;  // length, pointer
                break;
            default:
                break;
        }
    }
    Error e(text, sqlcode, std::string(state, strnlen(state, 5)), std::move(codes), osError);
    e.osText_ = std::move(osText);
    return e;
}

// Linear search over the codes gathered by fromStatus().
bool Error::hasGds(intptr_t code) const noexcept {
    for (auto c : gdsCodes_)
        if (c == code) return true;
    return false;
}

bool Error::isMissingDatabaseFile() const noexcept {
    // The engine reports "I/O error during open" with the system's "file not
    // found" (ENOENT on Unix, ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND on
    // Windows). A wrong password, a refused connection or a damaged file carry
    // other codes.
    if (!hasGds(isc_io_error)) return false;
    // Login, network and format codes rule the case out even when an I/O error is present.
    if (hasGds(isc_login) || hasGds(isc_network_error) || hasGds(isc_bad_db_format)) return false;
    if (osError_) return osError_ == ENOENT || osError_ == 2 || osError_ == 3;
    // Through a server the code arrives as the server system's own text.
    static const char* const kNotFound[] = {
        "No such file or directory",                  // Unix
        "The system cannot find the file specified",  // Windows
        "The system cannot find the path specified",
        "Impossibile trovare il file specificato",    // Windows in Italian
        "Impossibile trovare il percorso specificato",
    };
    // The text match is tried only when the open-specific I/O code is also present.
    if (!hasGds(isc_io_open_err)) return false;
    for (const char* t : kNotFound)
        if (osText_.find(t) != std::string::npos) return true;
    return false;
}

bool Error::isLoginRefused() const noexcept { return hasGds(isc_login); }

bool Error::isNetworkFailure() const noexcept {
    return hasGds(isc_network_error) || hasGds(isc_net_connect_err) || hasGds(isc_net_lookup_err) ||
           hasGds(isc_net_connect_listen_err);
}

bool Error::isLockConflict() const noexcept {
    return hasGds(isc_lock_conflict) || hasGds(isc_update_conflict) || hasGds(isc_deadlock);
}

bool Error::isDuplicateKey() const noexcept {
    return hasGds(isc_unique_key_violation) || hasGds(isc_no_dup);
}

bool Error::isCancelled() const noexcept { return hasGds(isc_cancelled); }

bool Error::isConnectionLost() const noexcept {
    // isc_network_error counts both as a network failure and as a lost connection.
    return hasGds(isc_network_error) || hasGds(isc_net_read_err) || hasGds(isc_net_write_err) ||
           hasGds(isc_lost_db_connection) || hasGds(isc_shutdown) || hasGds(isc_att_shutdown) ||
           hasGds(isc_bad_db_handle);
}

}  // namespace fb
