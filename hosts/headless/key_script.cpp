// Reading key scripts. Every token is checked before the toy starts, and
// read again from the text when the run comes to it.
#include "headless/key_script.hpp"

#include "common/printable.hpp"
#include "headless/decimal_number.hpp"

namespace playkit::headless {

namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

constexpr NamedKey NAMED_KEYS[] = {
    {"space", Key::ordinary(' ')},
    {"esc", Key::ordinary(27)},
    {"enter", Key::ordinary(13)},
    {"tab", Key::ordinary(9)},
    {"backspace", Key::ordinary(8)},
    {"plus", Key::ordinary('+')},
    {"shift-tab", Key::extended(scan::SHIFT_TAB)},
    {"home", Key::extended(scan::HOME)},
    {"up", Key::extended(scan::UP)},
    {"pgup", Key::extended(scan::PAGE_UP)},
    {"left", Key::extended(scan::LEFT)},
    {"right", Key::extended(scan::RIGHT)},
    {"end", Key::extended(scan::END)},
    {"down", Key::extended(scan::DOWN)},
    {"pgdn", Key::extended(scan::PAGE_DOWN)},
    {"ins", Key::extended(scan::INSERT)},
    {"del", Key::extended(scan::DELETE)},
    {"f11", Key::extended(scan::F11)},
    {"f12", Key::extended(scan::F12)},
};

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The next token at or after `position`, with `position` moved past it; empty
// at the end of the text.
std::string_view next_token(std::string_view text, std::size_t& position)
{
    while (position < text.size() && is_blank(text[position]))
        ++position;
    const std::size_t start = position;
    while (position < text.size() && !is_blank(text[position]))
        ++position;
    return text.substr(start, position - start);
}

// The step a token stands for; nothing, and `error` set, when it stands for none.
std::optional<ScriptStep> step_for(std::string_view token, std::string& error)
{
    if (token == "stop")
        return StopRun{};
    if (token.starts_with("wait:")) {
        auto milliseconds = parse_whole_number(token.substr(5), 0, 1000LL * 60 * 60 * 24 * 366);
        if (!milliseconds) {
            error = "bad wait in key script: " + printable(token);
            return std::nullopt;
        }
        return IdleWait{*milliseconds};
    }
    KeyGroup group;
    std::size_t part_start = 0;
    while (true) {
        // A lone "+" is the plus key; inside a longer token "+" joins keys.
        std::size_t plus = token.size() == 1 ? std::string_view::npos : token.find('+', part_start);
        const std::string_view part =
            token.substr(part_start, plus == std::string_view::npos ? plus : plus - part_start);
        auto key = key_for_name(part);
        if (!key) {
            error = "unknown key in key script: " + printable(part.empty() ? token : part);
            return std::nullopt;
        }
        group.keys.push_back(*key);
        if (plus == std::string_view::npos)
            break;
        part_start = plus + 1;
    }
    return group;
}

}  // namespace

std::optional<Key> key_for_name(std::string_view name)
{
    if (name.size() == 1 && name[0] > ' ' && name[0] < 127)
        return Key::ordinary(std::uint8_t(name[0]));
    for (const NamedKey& named : NAMED_KEYS)
        if (named.name == name)
            return named.key;
    if (name.size() >= 2 && name[0] == 'f') {
        if (auto number = parse_whole_number(name.substr(1), 1, 10))
            return Key::extended(std::uint8_t(scan::F1 + *number - 1));
    }
    // Extensions for tests: any character code, any extended scan code.
    if (name.starts_with("code:")) {
        if (auto number = parse_whole_number(name.substr(5), 1, 255))
            return Key::ordinary(std::uint8_t(*number));
    }
    if (name.starts_with("ext:")) {
        if (auto number = parse_whole_number(name.substr(4), 0, 255))
            return Key::extended(std::uint8_t(*number));
    }
    return std::nullopt;
}

std::optional<KeyScript> parse_key_script(std::string text, std::string& error)
{
    KeyScript script;
    std::size_t position = 0;
    for (std::string_view token; !(token = next_token(text, position)).empty(); ++script.m_steps)
        if (!step_for(token, error))
            return std::nullopt;
    script.m_text = std::move(text);
    return script;
}

std::optional<ScriptStep> KeyScript::read(std::size_t& position) const
{
    const std::string_view token = next_token(m_text, position);
    if (token.empty())
        return std::nullopt;
    std::string unused;  // every token was checked when the script was read
    return step_for(token, unused);
}

}  // namespace playkit::headless
