#include "preview/search_folders.h"

#include <gtest/gtest.h>

namespace tarvo {
namespace {

TEST(SearchFoldersTest, ModBeforeBaseGameHomeBeforeBasePath) {
  EXPECT_EQ(SearchFolders({"/usr/lib/openarena", "/home/me/.openarena/", "baseoa", "tarvo"}),
            (std::vector<std::string>{"/home/me/.openarena/tarvo/", "/usr/lib/openarena/tarvo/",
                                      "/home/me/.openarena/baseoa/",
                                      "/usr/lib/openarena/baseoa/"}));
}

TEST(SearchFoldersTest, EachFolderOnceAndEmptyPartsLeftOut) {
  EXPECT_EQ(SearchFolders({"/q3", "", "baseq3", ""}), (std::vector<std::string>{"/q3/baseq3/"}));
  EXPECT_EQ(SearchFolders({"/q3", "/q3/", "baseq3", "baseq3"}),
            (std::vector<std::string>{"/q3/baseq3/"}));
  EXPECT_EQ(SearchFolders({"", "", "baseq3", "tarvo"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace tarvo
