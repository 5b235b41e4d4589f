#include "preview/texture_previews.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <future>

#include "game/search_folders.h"
#include "preview/thumbnail.h"
#include "testing/picture_fixtures.h"
#include "testing/temp_dir.h"

namespace tarvo {
namespace {

using testing::PictureBytes;
using testing::TempDir;
using testing::TestPicture;
using testing::WriteFile;
using testing::WriteZip;
using State = TexturePreviews::State;

// The real file system, with every folder listing held up until OpenGate()
// is called: the index build cannot finish before the test allows it.
class GatedEnv : public EnvWrapper {
 public:
  GatedEnv() : EnvWrapper(Env::Default()) {}
  void OpenGate() { gate_.set_value(); }

  std::vector<DirEntry> Find(const std::string& pattern) override {
    opened_.wait();
    return EnvWrapper::Find(pattern);
  }

 private:
  std::promise<void> gate_;
  std::shared_future<void> opened_ = gate_.get_future().share();
};

// Runs the event loop until `done` or 10 s have passed.
bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return done();
}

class TexturePreviewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.File("base/baseq3/textures/a"));
    WriteFile(dir_.File("base/baseq3/textures/a/loose.tga"), PictureBytes(loose_, "tga"));
    WriteFile(dir_.File("base/baseq3/textures/a/bad.jpg"), "this is no picture");
    WriteZip(dir_.File("base/baseq3/pak0.pk3"),
             {{"textures/a/archived.png", PictureBytes(archived_, "png")}});
  }
  static std::vector<std::string> FoldersOf(const TempDir& dir) {
    GameInstallation installation;
    installation.base_path = dir.path() + "base";
    installation.base_game = "baseq3";
    return SearchFolders(installation, "");
  }
  std::vector<std::string> Folders() const { return FoldersOf(dir_); }

  TempDir dir_;
  const QImage loose_ = TestPicture(64, 64, 1);
  const QImage archived_ = TestPicture(256, 128, 2);
};

TEST_F(TexturePreviewsTest, AnswersAtOnceAndDeliversThePicturesLater) {
  GatedEnv env;
  TexturePreviews previews(env);
  std::vector<std::string> ready;
  bool index_ready = false;
  previews.SetOnPictureReady([&](const std::string& name) { ready.push_back(name); });
  previews.SetOnIndexReady([&] { index_ready = true; });
  previews.SetSearchFolders(Folders());

  // The index build is held up: every answer is immediate, and pending.
  for (const char* name :
       {"textures/a/loose", "Textures/A/Archived", "textures/a/bad", "textures/a/missing"}) {
    EXPECT_EQ(previews.Find(name).state, State::kPending) << name;
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(previews.IndexReady());
  EXPECT_TRUE(ready.empty());

  env.OpenGate();
  ASSERT_TRUE(WaitFor([&] { return ready.size() == 4; }));
  EXPECT_TRUE(index_ready);
  const TexturePreviews::Preview loose = previews.Find("textures/a/loose");
  ASSERT_EQ(loose.state, State::kPicture);
  EXPECT_EQ(
      loose.thumbnail,
      ScaleToBox(loose_, {kThumbnailSize, kThumbnailSize}).convertToFormat(QImage::Format_ARGB32));
  const TexturePreviews::Preview archived = previews.Find("TEXTURES/a/archived");
  ASSERT_EQ(archived.state, State::kPicture);
  EXPECT_EQ(archived.thumbnail.size(), QSize(128, 64));
  EXPECT_EQ(previews.Find("textures/a/bad").state, State::kNoPicture);
  EXPECT_EQ(previews.Find("textures/a/missing").state, State::kNoPicture);
  EXPECT_EQ(previews.cache().size(), 4u);
  EXPECT_GT(previews.cache().bytes(), std::size_t(128 * 128 * 4 + 128 * 64 * 4));
}

TEST_F(TexturePreviewsTest, AskingAgainWhilePendingStartsNoSecondLookup) {
  TexturePreviews previews(Env::Default());
  int ready = 0;
  previews.SetOnPictureReady([&](const std::string&) { ++ready; });
  previews.SetSearchFolders(Folders());
  ASSERT_TRUE(WaitFor([&] { return previews.IndexReady(); }));
  EXPECT_EQ(previews.Find("textures/a/loose").state, State::kPending);
  EXPECT_EQ(previews.Find("TEXTURES/A/LOOSE").state, State::kPending);
  ASSERT_TRUE(WaitFor([&] { return ready > 0; }));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(previews.Find("Textures/a/Loose").state, State::kPicture);
}

TEST_F(TexturePreviewsTest, OtherFoldersForgetThePicturesOfTheFormer) {
  TexturePreviews previews(Env::Default());
  previews.SetSearchFolders(Folders());
  previews.Find("textures/a/loose");
  ASSERT_TRUE(WaitFor([&] { return previews.Find("textures/a/loose").state != State::kPending; }));

  TempDir other;
  std::filesystem::create_directories(other.File("base/baseq3/textures/a"));
  const QImage replacement = TestPicture(32, 32, 9);
  WriteFile(other.File("base/baseq3/textures/a/loose.png"), PictureBytes(replacement, "png"));
  previews.SetSearchFolders(FoldersOf(other));
  EXPECT_EQ(previews.cache().size(), 0u);
  ASSERT_TRUE(WaitFor([&] { return previews.Find("textures/a/loose").state != State::kPending; }));
  EXPECT_EQ(previews.Find("textures/a/loose").thumbnail,
            ScaleToBox(replacement, {kThumbnailSize, kThumbnailSize})
                .convertToFormat(QImage::Format_ARGB32));
}

TEST_F(TexturePreviewsTest, DestroyedWhileTheIndexIsBuilt) {
  GatedEnv env;
  bool called = false;
  {
    TexturePreviews previews(env);
    previews.SetOnIndexReady([&] { called = true; });
    previews.SetOnPictureReady([&](const std::string&) { called = true; });
    previews.SetSearchFolders(Folders());
    previews.Find("textures/a/loose");
    env.OpenGate();
  }  // waits for the build; the answer it posted goes with the object
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace tarvo
