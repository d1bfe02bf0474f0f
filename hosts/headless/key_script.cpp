// Reading key scripts. Every token is checked before the toy starts.
#include "headless/key_script.hpp"

#include <charconv>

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

std::optional<long long> parse_number(std::string_view text, long long lowest, long long highest)
{
    long long value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc{} || end != text.data() + text.size() || text.empty() || value < lowest || value > highest)
        return std::nullopt;
    return value;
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
        if (auto number = parse_number(name.substr(1), 1, 10))
            return Key::extended(std::uint8_t(scan::F1 + *number - 1));
    }
    // Extensions for tests: any character code, any extended scan code.
    if (name.starts_with("code:")) {
        if (auto number = parse_number(name.substr(5), 1, 255))
            return Key::ordinary(std::uint8_t(*number));
    }
    if (name.starts_with("ext:")) {
        if (auto number = parse_number(name.substr(4), 0, 255))
            return Key::extended(std::uint8_t(*number));
    }
    return std::nullopt;
}

std::optional<KeyScript> parse_key_script(std::string_view text, std::string& error)
{
    KeyScript script;
    std::size_t position = 0;
    while (position < text.size()) {
        if (text[position] == ' ' || text[position] == '\t' || text[position] == '\n' || text[position] == '\r') {
            ++position;
            continue;
        }
        std::size_t end = position;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n' && text[end] != '\r')
            ++end;
        const std::string_view token = text.substr(position, end - position);
        position = end;

        if (token == "stop") {
            script.emplace_back(StopRun{});
            continue;
        }
        if (token.starts_with("wait:")) {
            auto milliseconds = parse_number(token.substr(5), 0, 1000LL * 60 * 60 * 24 * 366);
            if (!milliseconds) {
                error = "bad wait in key script: " + std::string(token);
                return std::nullopt;
            }
            script.emplace_back(IdleWait{*milliseconds});
            continue;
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
                error = "unknown key in key script: " + std::string(part.empty() ? token : part);
                return std::nullopt;
            }
            group.keys.push_back(*key);
            if (plus == std::string_view::npos)
                break;
            part_start = plus + 1;
        }
        script.emplace_back(std::move(group));
    }
    return script;
}

}  // namespace playkit::headless
