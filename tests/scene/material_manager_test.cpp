// The material description and the material manager: which materials are shared, how
// copies come from and go back to their pools, and the stored form of the description.
#include <gtest/gtest.h>

#include "scene_fixture.h"
#include "engine/Log.h"

using namespace client;
using scenetest::SceneWorld;

namespace {

using MaterialManagerTest = SceneWorld;

}  // namespace

TEST_F(MaterialManagerTest, ASharedItemIsHandedOutItselfAndOthersAsPooledCopies) {
  StartMaterials(/*sharedShadow=*/true);
  auto& mm = MaterialManager::Instance();
  // Both requests give the very same object, so an edit made by one user is seen by the others.
  // That is why the copies below exist.
  EXPECT_EQ(mm.CreateMaterial("shadow"), shadow);
  EXPECT_EQ(mm.CreateMaterial("shadow"), shadow);
  EXPECT_EQ(mm.PooledCount("shadow"), 0u);

  auto a = mm.CreateMaterial("body");
  auto b = mm.CreateMaterial("body");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, body);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->shader(), shader);
  // The copy must keep the item's plain name, because FreeMaterial uses the name to find its pool.
  EXPECT_EQ(a->GetName(), "body");

  mm.FreeMaterial(a);
  EXPECT_EQ(mm.PooledCount("body"), 1u);
  EXPECT_EQ(mm.CreateMaterial("body"), a) << "a freed copy is the next one handed out";
  EXPECT_EQ(mm.PooledCount("body"), 0u);

  // An unknown name gives null, so callers must check the result.
  EXPECT_EQ(mm.CreateMaterial("missing"), nullptr);
}

TEST_F(MaterialManagerTest, FreeingSortsMaterialsByTheirCurrentName) {
  StartMaterials(true);
  auto& mm = MaterialManager::Instance();

  auto renamed = mm.CreateMaterial("body");
  // The rename cuts the copy off from its pool: freeing looks for "body (edited)", finds no item,
  // and destroys the material.
  renamed->SetName("body (edited)");
  mm.FreeMaterial(renamed);
  EXPECT_FALSE(renamed->IsAlive()) << "no item has that name: destroyed";
  EXPECT_EQ(mm.PooledCount("body"), 0u);

  auto stranger = std::make_shared<engine::Material>("stranger", shader);
  mm.FreeMaterial(stranger);
  EXPECT_FALSE(stranger->IsAlive());

  mm.FreeMaterial(shadow);
  EXPECT_TRUE(shadow->IsAlive()) << "a shared material is left alone";

  // The description's own material is not a copy: pooling it would give the original
  // out to be edited.
  mm.FreeMaterial(body);
  // Compares identity as well as name: this material is called "body" like its copies but is the
  // one they are made from.
  EXPECT_EQ(mm.PooledCount("body"), 0u);
  EXPECT_TRUE(body->IsAlive());

  auto copy = mm.CreateMaterial("body");
  mm.FreeMaterial(copy);
  // If the same copy were pooled twice, two later requests would receive one material and
  // overwrite each other's properties.
  mm.FreeMaterial(copy);
  EXPECT_EQ(mm.PooledCount("body"), 1u) << "freed twice, pooled once";
  mm.FreeMaterial(nullptr);
}

TEST_F(MaterialManagerTest, APoolIsCappedAndWithoutADescriptionNothingIsMade) {
  StartMaterials(true);
  auto& mm = MaterialManager::Instance();
  std::vector<std::shared_ptr<engine::Material>> copies;
  // The loop includes the limit, so there is one copy more than the pool takes. The copies are
  // made directly from the material, not by the manager, and are still pooled because they carry
  // the item's name.
  for (std::size_t i = 0; i <= MaterialManager::kMaxPooledPerName; ++i) copies.push_back(body->Copy());
  engine::LogCapture log;
  for (auto& c : copies) mm.FreeMaterial(c);
  EXPECT_EQ(mm.PooledCount("body"), MaterialManager::kMaxPooledPerName);
  // The copies are freed in order, so the last one finds the pool full and is destroyed instead of
  // kept.
  EXPECT_FALSE(copies.back()->IsAlive());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "pool of body is full"));

  // The manager is a single instance, so the earlier description has to be dropped first. The log
  // is cleared so that the next check sees only what Start writes.
  mm.Reset();
  log.Clear();
  mm.Start(nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "without a material description"));
  EXPECT_EQ(mm.CreateMaterial("body"), nullptr);
}

TEST_F(MaterialManagerTest, TheDescriptionsTableKeepsTheFirstOfANameAndIndexesAreBounded) {
  auto first = std::make_shared<engine::Material>("twin", shader);
  auto second = std::make_shared<engine::Material>("twin", shader);
  // Each entry is a material and whether it is shared. Two entries have the same name on purpose.
  MaterialDesc d({{first, true}, {second, false}});
  EXPECT_FALSE(d.IsInitialised());
  EXPECT_EQ(d.GetMaterialItem("twin")->material, first);  // builds the table on first use
  // Building the table again after a lookup has already built it must not let the second "twin"
  // take the name.
  d.Init();
  EXPECT_EQ(d.GetMaterialItem("twin")->material, first);
  // Counts the listed entries, not the distinct names. The second twin cannot be reached by name
  // but can be by index.
  EXPECT_EQ(d.GetMaterialCount(), 2u);
  EXPECT_EQ(d.GetMaterialItemByIndex(1)->material, second);
  // An index equal to the count is already outside and gives null, as does a name that is not
  // listed.
  EXPECT_EQ(d.GetMaterialItemByIndex(2), nullptr);
  EXPECT_EQ(d.GetMaterialItem("none"), nullptr);
}

TEST_F(MaterialManagerTest, TheStoredFormGivesItemsOrAClearReason) {
  auto m0 = std::make_shared<engine::Material>("m0", shader);
  auto m1 = std::make_shared<engine::Material>("m1", shader);
  const std::vector<engine::ObjectPtr> refs{m0, m1};
  // The references are taken by value, so each call hands over its own list and refs can be used
  // again. A null result means failure, with the reason left in error.
  auto make = [&](const std::string& json, std::vector<engine::ObjectPtr> r, std::string& error) {
    return std::dynamic_pointer_cast<MaterialDesc>(
        MaterialDesc::Create({"material_desc", "MaterialDesc", json, std::move(r)}, error));
  };
  std::string error;
  auto plain = make("{}", refs, error);
  ASSERT_TRUE(plain) << error;
  // Without a "materials" list every reference becomes an item, in the order given and not shared.
  EXPECT_EQ(plain->GetMaterialCount(), 2u);
  EXPECT_FALSE(plain->GetMaterialItemByIndex(0)->isShared);

  auto listed = make(R"({"materials": [{"ref": 1, "shared": true}, {"ref": 0}]})", refs, error);
  ASSERT_TRUE(listed) << error;
  // The order of the list decides the index, not the order of the references: item 0 names
  // reference 1, which is m1. An entry without "shared" counts as not shared.
  EXPECT_EQ(listed->GetMaterialItemByIndex(0)->material, m1);
  EXPECT_TRUE(listed->GetMaterialItemByIndex(0)->isShared);
  EXPECT_FALSE(listed->GetMaterialItemByIndex(1)->isShared);

  struct Bad {
    std::string json;
    std::vector<engine::ObjectPtr> refs;
    std::string reason;
  };
  // The first five entries have a fault in the JSON, the last two in the references. With two
  // references the valid numbers are 0 and 1, so 2 is the first one refused.
  const std::vector<Bad> bad{
      {"[1]", refs, "must be a JSON object"},
      {"{oops", refs, "not valid JSON"},
      {R"({"materials": 3})", refs, "must be a list"},
      {R"({"materials": [{"ref": 2}]})", refs, "names reference 2 of 2"},
      {R"({"materials": [{"ref": 0, "shared": "yes"}]})", refs, "\"shared\" must be true or false"},
      {"{}", {m0, shader}, "reference 1 is a Shader, not a material"},
      {"{}", {nullptr}, "reference 0 is empty"},
  };
  for (const auto& b : bad) {
    // Cleared for every entry, so that a reason left by the one before cannot satisfy the search
    // below.
    error.clear();
    EXPECT_FALSE(make(b.json, b.refs, error)) << b.json;
    EXPECT_NE(error.find(b.reason), std::string::npos) << b.json << ": " << error;
  }
}
