// Tier 1: the watch on the shader folder and the installed demo's refusal,
// through the real inotify.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ui/shader_reload.h"
#include "ui/shader_watch.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(ShaderWatch, ReportsEachSavedOrMovedInFileOnceAndNothingElse) {
    TempDir dir;
    fs::create_directory(dir / "Shader");
    writeTextFile(dir / "Shader" / "Light.fs", "old");
    writeTextFile(dir / "elsewhere.fs", "elsewhere");
    // Made after the first write of "Light.fs", so that save lies before the watch and must not be
    // reported.
    ShaderWatch watch(dir / "Shader");
    ASSERT_TRUE(watch.watching());
    EXPECT_TRUE(watch.changedFiles().empty()) << "nothing was saved yet";

    // Saved twice in place, and a new version renamed over another file, as editors do.
    writeTextFile(dir / "Shader" / "Light.fs", "new");
    writeTextFile(dir / "Shader" / "Light.fs", "newer");
    // Written outside the watched folder, so only the rename into it can bring up "Firefly.vs".
    writeTextFile(dir / "Firefly.vs.new", "moved");
    fs::rename(dir / "Firefly.vs.new", dir / "Shader" / "Firefly.vs");
    writeTextFile(dir / "elsewhere.fs", "changed outside");
    auto changed = watch.changedFiles();
    // The test does not rely on the order of the reports; sorted, "Firefly.vs" comes before
    // "Light.fs".
    std::sort(changed.begin(), changed.end());
    const std::vector<fs::path> expected = {dir / "Shader" / "Firefly.vs", dir / "Shader" / "Light.fs"};
    EXPECT_EQ(changed, expected);
    EXPECT_TRUE(watch.changedFiles().empty()) << "a change is reported once";
}

TEST(ShaderReload, InstalledWatchesNothingAndF5SaysSoInOneLine) {
    TempDir dir;
    fs::create_directory(dir / "Shader");
    // `false` selects the installed behaviour. The save below would be news to a working watch on
    // this folder, yet `rebuildChanged` must neither rebuild nor fail.
    ShaderReload reload(dir / "Shader", false);
    writeTextFile(dir / "Shader" / "Light.fs", "edited");
    testing::internal::CaptureStdout();
    const ReloadOutcome changed = reload.rebuildChanged();
    const ReloadOutcome all = reload.rebuildAll();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(changed.rebuilt || changed.failed || all.rebuilt || all.failed);
    // The count covers both calls together, so a line from each of them would fail. The refusal
    // itself counts as neither rebuilt nor failed.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find("installed"), std::string::npos) << printed;
}

}  // namespace
