#include "game/search_folders.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

GameInstallation Installation(std::string base_path, std::string home_path, std::string base_game) {
  GameInstallation installation;
  installation.base_path = std::move(base_path);
  installation.home_path = std::move(home_path);
  installation.base_game = std::move(base_game);
  return installation;
}

TEST(SearchFoldersTest, ModBeforeBaseGameHomeBeforeBasePath) {
  EXPECT_EQ(
      SearchFolders(Installation("/usr/lib/openarena", "/home/me/.openarena", "baseoa"), "tarvo"),
      (std::vector<std::string>{"/home/me/.openarena/tarvo/", "/usr/lib/openarena/tarvo/",
                                "/home/me/.openarena/baseoa/", "/usr/lib/openarena/baseoa/"}));
}

TEST(SearchFoldersTest, EachFolderOnceAndEmptyPartsLeftOut) {
  EXPECT_EQ(SearchFolders(Installation("/q3", "", "baseq3"), ""),
            (std::vector<std::string>{"/q3/baseq3/"}));
  EXPECT_EQ(SearchFolders(Installation("/q3", "/q3", "baseq3"), "baseq3"),
            (std::vector<std::string>{"/q3/baseq3/"}));
  EXPECT_EQ(SearchFolders(Installation("", "", "baseq3"), "tarvo"), std::vector<std::string>{});
}

}  // namespace
}  // namespace tarvo
