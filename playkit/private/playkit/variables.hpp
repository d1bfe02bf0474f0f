// The program's table of registered variables and the three-character
// reference tokens that name them inside tune texts and drawing commands.
//
// A token is a type code byte (2 integer, 3 string, 4 single, 8 double)
// followed by the variable's index in the table, low byte first. A token is
// only ever resolved through this table, so a broken or forged token can
// never reach memory outside it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace playkit {

enum class VariableType : std::uint8_t { integer = 2, string = 3, single = 4, double_real = 8 };

// A resolved reference: exactly one of these points at the variable.
using VariableRef = std::variant<std::int16_t*, std::string*, float*, double*>;

class VariableTable {
public:
    // Registers the variable (once; a second call returns the same token).
    std::string make_reference(std::int16_t& variable) { return reference_for(VariableRef{&variable}); }
    std::string make_reference(std::string& variable) { return reference_for(VariableRef{&variable}); }
    std::string make_reference(float& variable) { return reference_for(VariableRef{&variable}); }
    std::string make_reference(double& variable) { return reference_for(VariableRef{&variable}); }

    enum class Lookup { found, bad_token, wrong_type };
    struct Resolved {
        Lookup lookup = Lookup::bad_token;
        VariableRef variable{};
    };
    // Resolves the first three bytes of token: bad_token when it is short, its
    // type code is 9 or more, or it names no registered variable; wrong_type
    // when it names a variable of another type than wanted.
    Resolved resolve(std::string_view token, VariableType wanted) const;
    // As resolve(), for any numeric type (integer, single or double).
    Resolved resolve_numeric(std::string_view token) const;

    static constexpr std::size_t TOKEN_LENGTH = 3;
    static constexpr std::size_t CAPACITY = 65536;

private:
    std::string reference_for(VariableRef variable);
    Resolved resolve_any(std::string_view token) const;
    std::vector<VariableRef> m_variables;
};

VariableType type_of(const VariableRef& variable);
// The value of a numeric variable as a double (exact for every numeric type).
double numeric_value(const VariableRef& variable);

}  // namespace playkit
