// Registration and resolution of reference tokens.
#include "playkit/variables.hpp"

#include "playkit/errors.hpp"

namespace playkit {

// Turns variables into short tokens and back. reference_for finds or adds the variable in
// m_variables and writes its type code and index; resolve_any reads them back and checks them
// against the same table, and the two other resolvers narrow its answer by type. The cases here
// follow the order of VariableRef's alternatives.
VariableType type_of(const VariableRef& variable)
{
    switch (variable.index()) {
    case 0: return VariableType::integer;
    case 1: return VariableType::string;
    case 2: return VariableType::single;
    default: return VariableType::double_real;
    }
}

// Reads through the stored pointer, so it gives the variable's present value and needs the
// variable to be still alive.
double numeric_value(const VariableRef& variable)
{
    if (auto* i = std::get_if<std::int16_t*>(&variable))
        return **i;
    if (auto* f = std::get_if<float*>(&variable))
        return **f;
    if (auto* d = std::get_if<double*>(&variable))
        return **d;
    PLAYKIT_ASSERT(false && "numeric_value of a string");
}

std::string VariableTable::reference_for(VariableRef variable)
{
    std::size_t index = 0;
    // A variable already in the table keeps its index, so asking again gives the same token, even
    // when the table is full.
    while (index < m_variables.size() && m_variables[index] != variable)
        ++index;
    if (index == m_variables.size()) {
        if (m_variables.size() >= CAPACITY)
            raise(Error::out_of_memory, "make_reference");
        m_variables.push_back(variable);
    }
    std::string token;
    token += static_cast<char>(type_of(variable));
    // Low byte first: index 258 would be written as 2, then 1.
    token += static_cast<char>(index & 0xFF);
    token += static_cast<char>((index >> 8) & 0xFF);
    return token;
}

VariableTable::Resolved VariableTable::resolve_any(std::string_view token) const
{
    if (token.size() < TOKEN_LENGTH)
        return {};
    const auto code = static_cast<std::uint8_t>(token[0]);
    if (code >= 9)
        return {};
    const std::size_t index =
        static_cast<std::uint8_t>(token[1]) | (std::size_t(static_cast<std::uint8_t>(token[2])) << 8);
    // The index is tested first, so type_of never reads past the table. A code that differs from
    // the registered type rejects the token.
    if (index >= m_variables.size() || static_cast<std::uint8_t>(type_of(m_variables[index])) != code)
        return {};
    return {Lookup::found, m_variables[index]};
}

VariableTable::Resolved VariableTable::resolve(std::string_view token, VariableType wanted) const
{
    Resolved resolved = resolve_any(token);
    // On a mismatch the variable stays in the result, so callers must look at lookup before using
    // it.
    if (resolved.lookup == Lookup::found && type_of(resolved.variable) != wanted)
        resolved.lookup = Lookup::wrong_type;
    return resolved;
}

VariableTable::Resolved VariableTable::resolve_numeric(std::string_view token) const
{
    Resolved resolved = resolve_any(token);
    if (resolved.lookup == Lookup::found && type_of(resolved.variable) == VariableType::string)
        resolved.lookup = Lookup::wrong_type;
    return resolved;
}

}  // namespace playkit
