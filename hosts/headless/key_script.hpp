// The key scripts of the headless host: blank-separated tokens, each a key,
// a group of keys joined by "+", "wait:MS" or "stop".
#pragma once
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "playkit/keys.hpp"

namespace playkit::headless {

struct KeyGroup {
    std::vector<Key> keys;  // enter the buffer together
};
struct IdleWait {
    long long milliseconds = 0;
};
struct StopRun {};

using ScriptStep = std::variant<KeyGroup, IdleWait, StopRun>;

// A checked script. It keeps the script's text and reads each step from it
// when the run comes to it, so that it takes no more memory than the text
// however many steps that holds (a key file may hold millions).
class KeyScript {
public:
    KeyScript() = default;

    // The number of steps.
    std::size_t size() const { return m_steps; }
    // The step at `position` (0 for the first; a step's end for the next),
    // with `position` moved past it; nothing after the last.
    std::optional<ScriptStep> read(std::size_t& position) const;

    // The steps in order, for tests and checks.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ScriptStep;
        using difference_type = std::ptrdiff_t;
        using pointer = const ScriptStep*;
        using reference = const ScriptStep&;

        Iterator() = default;
        explicit Iterator(const KeyScript& script) : m_script(&script) { ++*this; }
        const ScriptStep& operator*() const { return *m_step; }
        const ScriptStep* operator->() const { return &*m_step; }
        Iterator& operator++()
        {
            m_step = m_script->read(m_position);
            return *this;
        }
        // Only "at the end" is told apart.
        friend bool operator==(const Iterator& a, const Iterator& b) { return !a.m_step && !b.m_step; }

    private:
        const KeyScript* m_script = nullptr;
        std::size_t m_position = 0;
        std::optional<ScriptStep> m_step;
    };
    Iterator begin() const { return Iterator(*this); }
    Iterator end() const { return Iterator(); }

private:
    friend std::optional<KeyScript> parse_key_script(std::string text, std::string& error);
    std::string m_text;
    std::size_t m_steps = 0;
};

// Checks every token of a script; on a bad one returns nothing and sets
// `error` to a message that names it.
std::optional<KeyScript> parse_key_script(std::string text, std::string& error);

// The key a single key name or character stands for.
std::optional<Key> key_for_name(std::string_view name);

}  // namespace playkit::headless
