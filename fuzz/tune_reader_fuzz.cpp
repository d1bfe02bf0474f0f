// Fuzz target for the tune reader. The input becomes a tune text and four
// string variables, with reference tokens of every kind (fuzz_texts.hpp).
// The text is read twice, the second time with the settings the first read
// left behind, as consecutive play_tune calls would. Each read must end
// normally or with a ServiceError naming one of the four messages; the
// settings must stay in range and every entry must be one the notation can
// make. Anything else aborts, and libFuzzer reports it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz_checks.hpp"
#include "fuzz_texts.hpp"
#include "playkit/tune_reader.hpp"
#include "tune_checks.hpp"

namespace {

// The reader cannot read more than this many characters in a run that is
// allowed to go ahead (see expanded_cost); a few per entry at most.
constexpr double MAX_CHARACTERS = 200000;
constexpr long MAX_ENTRIES = 2 * long(MAX_CHARACTERS);

class CheckingSink final : public playkit::TuneSink {
public:
    void append(const playkit::SoundEntry& entry) override
    {
        if (++m_entries > MAX_ENTRIES)
            fuzz::fail("more entries than characters allow");
        if (const char* fault = fuzz::tune_entry_fault(entry))
            fuzz::fail(fault);
    }

private:
    long m_entries = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    playkit::VariableTable table;
    fuzz::FuzzVariables variables;
    const fuzz::FuzzTexts texts = fuzz::build_texts(data, size, table, variables);
    if (fuzz::expanded_cost(texts, variables, [](unsigned char) { return 1.0; }) > MAX_CHARACTERS)
        return -1;  // too much work by design: keep it out of the corpus

    playkit::TuneSettings settings;
    CheckingSink sink;
    for (int read = 0; read < 2; ++read) {
        fuzz::expect_normal_end_or_service_error([&] { playkit::read_tune(texts.top, settings, sink, table); });
        if (const char* fault = fuzz::tune_settings_fault(settings))
            fuzz::fail(fault);
    }
    return 0;
}
