// Fuzz target for the strict reader of saved-game records: any input must be read without a
// fault, and an input it accepts must be exactly the stream the writer writes for the record
// read from it (the reader accepts nothing else). Seeds: fuzz/corpus/nrbf_reader/, records as
// the writer writes them. `tools/fuzz.sh SECONDS nrbf_reader_fuzz` builds and runs it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "platform/nrbf/nrbf_stream.h"
#include "services/save_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const std::optional<nrbf::ObjectValues> values = nrbf::ReadObject(SaveData::Layout(), input);
    if (!values) return 0;
    const SaveData save = SaveData::FromValues(*values);
    const std::vector<std::uint8_t> written = nrbf::WriteObject(SaveData::Layout(), save.ToValues());
    if (!std::equal(written.begin(), written.end(), input.begin(), input.end())) std::abort();
    return 0;
}
