// The wizard installed as a Linux program: no definitions beside it, the
// bundled files in share/tarvose/, the user's own files in the XDG folders.
// (The other window tests run it portable, its files beside it in bin/.)
#include <sys/stat.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTreeView>
#include <filesystem>

#include "testing/map_builder.h"
#include "wizard/wizard_test_support.h"

namespace tarvo::testing {
namespace {

const char* const kBundledLibrary = "textures/base/wall = Metal\r\n";

class InstalledWizardTest : public WizardTest {
 protected:
  InstalledWizardTest() {
    std::filesystem::remove(Bin("surfaceflags.ini"));
    std::filesystem::create_directories(dir.File("share/tarvose"));
    std::filesystem::create_directories(dir.File("home"));
    WriteFile(dir.File("share/tarvose/surfaceflags.ini"), kDefinitions);
    WriteFile(dir.File("share/tarvose/tarvose.lib"), kBundledLibrary);
    user_folders = UserFoldersFrom(dir.File("home"), "", "", "");
    // Installed read-only, as under /usr.
    ::chmod(Bin("").c_str(), 0555);
    ::chmod(dir.File("share/tarvose").c_str(), 0555);
  }
  ~InstalledWizardTest() override {
    ::chmod(Bin("").c_str(), 0755);
    ::chmod(dir.File("share/tarvose").c_str(), 0755);
  }

  std::string Home(const std::string& name) const { return dir.File("home/" + name); }
};

TEST_F(InstalledWizardTest, SettingsAndLogLiveInTheUsersFolders) {
  const std::set<std::string> installed = PathsBelow(dir.File("share"));
  WriteSampleMap(dir.File("m1.bsp"));
  arguments = {dir.File("m1.bsp"), "/DEBUG"};
  Start();
  // The bundled definitions are read: their materials fill the box.
  EXPECT_FALSE(form->TerminateRequested());
  EXPECT_EQ(Control<QComboBox>("MatCombo")->count(), 5);
  ASSERT_TRUE(CloseWindow());
  form.reset();

  const std::string settings = Home(".config/tarvose/tarvose2.ini");
  EXPECT_NE(ReadFile(settings).find("LastMap=" + dir.File("m1.bsp") + "\r\n"), std::string::npos);
  EXPECT_NE(ReadFile(Home(".local/state/tarvose/tarvose2.log")).find("> Saving settings..."),
            std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat(Home(".config/tarvose").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Nothing beside the program or among the bundled files.
  EXPECT_TRUE(std::filesystem::is_empty(Bin("")));
  EXPECT_EQ(PathsBelow(dir.File("share")), installed);

  // The next run takes the settings back.
  arguments.clear();
  Start();
  EXPECT_EQ(Control<QLineEdit>("txtMapName")->text().toStdString(), dir.File("m1.bsp"));
}

TEST_F(InstalledWizardTest, TheUsersOwnDefinitionsWin) {
  // The bundled materials and a sixth one.
  std::string own = kDefinitions;
  own.replace(own.find("Count=5"), 7, "Count=6");
  own += "Material6.Name=Sand\r\nMaterial6.Value=3\r\n";
  std::filesystem::create_directories(Home(".config/tarvose"));
  WriteFile(Home(".config/tarvose/surfaceflags.ini"), own);
  Start();
  EXPECT_EQ(Control<QComboBox>("MatCombo")->count(), 6);
}

TEST_F(InstalledWizardTest, TheLibraryStartsAsTheBundledOne) {
  Start();
  ProcessMap(WriteSampleMap(dir.File("m1.bsp")));
  Click(Control<SkinLabel>("ToStep2"));
  Click(Control<SpeedButton>("btnLoadFromLib"));
  // The bundled library's material reached the list from the user's copy.
  const std::string library = Home(".local/share/tarvose/tarvose.lib");
  EXPECT_EQ(ReadFile(library), kBundledLibrary);
  EXPECT_TRUE(form->Model().progress().list_changed);
  bool found = false;
  for (int i = 0; i < ListRows(); ++i) {
    if (CellText(i, 0) == "textures/base/wall") {
      EXPECT_EQ(CellText(i, 1), "Metal");
      found = true;
    }
  }
  EXPECT_TRUE(found);

  // Updating the library writes the user's, never the bundled one.
  dialogs.confirm_answers.push_back(true);
  Click(Control<SpeedButton>("btnUpdateLib"));
  EXPECT_NE(ReadFile(library).find("textures/base/floor = "), std::string::npos);
  EXPECT_EQ(ReadFile(dir.File("share/tarvose/tarvose.lib")), kBundledLibrary);
}

TEST_F(InstalledWizardTest, WithoutABundledLibraryTheUpdateWritesTheUsersFirst) {
  ::chmod(dir.File("share/tarvose").c_str(), 0755);
  std::filesystem::remove(dir.File("share/tarvose/tarvose.lib"));
  Start();
  ProcessMap(WriteSampleMap(dir.File("m1.bsp")));
  Click(Control<SkinLabel>("ToStep2"));
  dialogs.confirm_answers.push_back(true);
  Click(Control<SpeedButton>("btnUpdateLib"));
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_NE(ReadFile(Home(".local/share/tarvose/tarvose.lib")).find("textures/base/floor = "),
            std::string::npos);
}

}  // namespace
}  // namespace tarvo::testing
