#include "platform/host/script/ScriptLineReader.h"

#include <exception>

namespace device {

ScriptLineRead ReadScriptLine(std::istream& in, std::string& line, std::size_t maxBytes) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr || !in.good()) return in.bad() ? ScriptLineRead::Unreadable : ScriptLineRead::End;
    using Traits = std::char_traits<char>;
    // A file buffer reports a failed read by throwing; it must not pass for the end of the script.
    try {
        for (bool any = false;; any = true) {
            const Traits::int_type c = buffer->sbumpc();
            if (Traits::eq_int_type(c, Traits::eof())) {
                in.setstate(std::ios::eofbit);
                return any ? ScriptLineRead::Line : ScriptLineRead::End;
            }
            if (c == '\n') return ScriptLineRead::Line;
            if (line.size() == maxBytes) return ScriptLineRead::TooLong;
            line.push_back(Traits::to_char_type(c));
        }
    } catch (const std::exception&) {
        in.setstate(std::ios::badbit);
        return ScriptLineRead::Unreadable;
    }
}

}  // namespace device
