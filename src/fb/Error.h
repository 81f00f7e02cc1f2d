#pragma once
// One error type for the client layer: the server's text (every line that
// fb_interpret gives), SQLCODE, SQLSTATE and the GDS codes of the status vector.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace fb {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text, int sqlcode = 0, std::string sqlstate = {},
                   std::vector<intptr_t> gdsCodes = {}, int osError = 0);

    // Builds the error from a status vector as the client library filled it.
    static Error fromStatus(const intptr_t* status, const std::string& context = {});

    const std::string& text() const noexcept { return text_; }
    int sqlcode() const noexcept { return sqlcode_; }
    const std::string& sqlstate() const noexcept { return sqlstate_; }
    const std::vector<intptr_t>& gdsCodes() const noexcept { return gdsCodes_; }
    bool hasGds(intptr_t code) const noexcept;
    // Operating system error code carried by the status vector (errno or
    // GetLastError() of the machine that runs the engine), 0 when none.
    int osError() const noexcept { return osError_; }
    // The operating system's own text, as a server sends it in place of the
    // code ("No such file or directory"), empty when none.
    const std::string& osText() const noexcept { return osText_; }

    // The server said the database file does not exist (and nothing else:
    // not a wrong password, not an unreachable server, not a damaged file).
    bool isMissingDatabaseFile() const noexcept;
    // The server refused the login: unknown user or wrong password.
    bool isLoginRefused() const noexcept;
    // The server could not be reached: no such host, nothing listening, the
    // network failed on the way.
    bool isNetworkFailure() const noexcept;
    // A lock conflict or an update conflict with another transaction.
    bool isLockConflict() const noexcept;
    // A unique or primary key refused a duplicate value.
    bool isDuplicateKey() const noexcept;
    // The statement was stopped by Database::cancelOperation().
    bool isCancelled() const noexcept;
    // The attachment is gone (network failure, server shut down): nothing more can
    // be done on it, whatever the statement.
    bool isConnectionLost() const noexcept;

private:
    std::string text_;
    int sqlcode_;
    std::string sqlstate_;
    std::vector<intptr_t> gdsCodes_;
    int osError_;
    std::string osText_;
};

}  // namespace fb
