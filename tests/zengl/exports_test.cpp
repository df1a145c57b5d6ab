// The built libZenGL.so as the programs see it: it opens, every operation
// of the interface binds by its name, and nothing else is exported.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "abi/zgl_abi.h"

namespace {

const std::set<std::string> kOperations = {
#define ZGL_OPERATION(ret, name, params, args) #name,
#include "abi/zgl_operations.def"
};

TEST(Exports, EveryOperationBindsByName) {
  void *library = dlopen(ZENGL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const std::string &name : kOperations) {
    EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
  }
  dlclose(library);
}

TEST(Exports, NothingButTheOperationsIsExported) {
  FILE *nm = popen("nm -D --defined-only '" ZENGL_LIBRARY "'", "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> functions;
  char line[512];
  while (fgets(line, sizeof line, nm) != nullptr) {
    std::istringstream in(line);
    std::string address, type, name;
    if (in >> address >> type >> name && (type == "T" || type == "W")) {
      functions.insert(name);
    }
  }
  ASSERT_EQ(pclose(nm), 0) << "nm failed";
  EXPECT_EQ(functions, kOperations);
}

}  // namespace
