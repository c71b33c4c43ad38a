// Saves a small map file's bytes to the path it is given: a process of its own, for tracing or
// killing one save; with "--sans-copie", in place without a backup where none can be made.
// Prints how a failed save ended.
#include "FileBytes.h"
#include "SaveChecks.h"

#include <cstdio>
#include <string>

namespace {

// A 4 x 3 map of empty cells, as the editor writes it.
const char kMapText[] = R"(<Map Name="Essai" Width="4" Height="3" ReadOnly="1">
    <Data>
"       ,       ,       ,       "
"       ,       ,       ,       "
"       ,       ,       ,       "
</Data>
    <Gateways Nbr="1">"0,0"</Gateways>
    <Infos GameDifficulty="Easy">
        <Goals Time="80">
            <Goal Gather="0" Item="Diam" Points="10" />
        </Goals>
        <Gravity Direction="0,1" />
    </Infos>
</Map>
)";

} // namespace

int main(int argc, char** argv) {
    SaveOptions options;
    options.withoutBackup = argc == 3 && std::string(argv[2]) == "--sans-copie";
    if (argc != 2 && !options.withoutBackup)
        return 2;
    const SaveResult result = writeFileAtomically(argv[1], std::string(kMapText), options);
    if (!result)
        std::fputs(describe(result).c_str(), stdout);
    return result ? 0 : 1;
}
