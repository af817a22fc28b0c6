#include "data/UnitCatalogueModels.h"

#include <optional>

#include "base/UnitLoadError.h"
#include "tests/support/CatalogueTestSupport.h"
#include "tests/support/OpenFilesHeld.h"

namespace {

class CatalogueModels : public CatalogueTest {};

// A model file that is there but cannot be read ends start-up with its message; only a file
// that is not there gives no model. When the folder cannot be listed either (here every open
// fails: the listing's and the model file's), the listing must not turn the unreadable file
// into a missing one. A folder read whole still answers for its files. (Each case has a model
// of its own: a file loaded once is not read again.)
TEST_F(CatalogueModels, AModelFileThatCannotBeReadFailsItsLoadAlsoWhenItsFolderCannotBeListed) {
    for (const char* name : {"Barrel", "Trees/Oak", "Cask", "Trees/Elm"}) WriteModel(name, {{"Body", 1}});
    const struct {
        const char* Name;
        bool Held, Fails, Found;
    } cases[] = {
        {"Barrel", false, false, true}, {"Trees/Oak", false, false, true}, {"Nothing", false, false, false},
        {"Cask", true, true, false},    {"Trees/Elm", true, true, false},  {"Nothing", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (c.Held ? " held" : ""));
        ResetCatalogueModels();
        ResetPathCache();
        bool failed = false;
        int32_t row = -1;
        {
            std::optional<OpenFilesHeld> held;
            if (c.Held) held.emplace();
            try {
                row = LoadCatalogueModel(MeshFolder, c.Name, /*edited=*/false);
            } catch (const LoadError&) {
                failed = true;
            }
        }
        EXPECT_EQ(failed, c.Fails);
        EXPECT_EQ(row >= 0, c.Found);
    }
}

}  // namespace
