#pragma once
// The check every broken-file case of the scene file tests makes: the load fails, one error line
// holds the expected message, and nothing of the file stays in the scene.
#include <gtest/gtest.h>

#include <string>

#include "platform/scene_file.h"

inline void ExpectLoadFailure(const std::string& json, const std::string& file, const std::string& expect) {
  sp::Scene scene;
  sp::SceneLoadResult r = sp::LoadSceneJson(scene, json, file);
  EXPECT_FALSE(r.ok);
  bool found = false;
  std::string all;
  for (auto& e : r.errors) {
    found = found || e.find(expect) != std::string::npos;
    all += "  " + e + "\n";
  }
  EXPECT_TRUE(found) << "expected " << expect << "\ngot\n" << all;
  EXPECT_EQ(scene.objectCount(), 0u);
}
