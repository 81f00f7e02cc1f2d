#pragma once
// Conversion between UTF-8 (what crosses the edge of the client layer) and the
// connection character set.
#include <memory>
#include <string>
#include <string_view>

namespace fb {

class Codec {
public:
    // name: a Firebird character set name (WIN1252, UTF8, NONE, ISO8859_1, ...).
    // NONE behaves as WIN1252: the suite's programs always wrote that code page.
    explicit Codec(std::string_view charsetName = "WIN1252");
    ~Codec();
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;

    const std::string& charsetName() const noexcept { return name_; }
    // Firebird's numeric id of the connection character set.
    int charsetId() const noexcept { return id_; }
    bool isUtf8() const noexcept { return kind_ == Kind::Utf8; }

    // Connection bytes -> UTF-8. Never fails: undecodable bytes become U+FFFD.
    std::string toUtf8(std::string_view bytes) const;
    void appendUtf8(std::string& out, std::string_view bytes) const;
    // UTF-8 -> connection bytes. Characters the character set cannot hold become '?'.
    std::string fromUtf8(std::string_view utf8) const;

    // Firebird's id for a character set name, -1 when unknown.
    static int charsetIdOf(std::string_view name);

private:
    enum class Kind { Win1252, Utf8, Latin1, Iconv };
    std::string name_;
    int id_;
    Kind kind_;
    std::string iconvName_;
};

}  // namespace fb
