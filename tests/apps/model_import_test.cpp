// Models from content tools: glTF and OBJ files imported into the bundle assets the
// engine loads. A glTF that a script writes (the sample's walker generator, run by the
// test into a scratch folder, in text and binary form) imports, loads and walks: its left foot swings forward
// where the bones and the clip put it. Files with faults fail with the file's name and
// what is wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/AnimationHash.h"
#include "engine/Animator.h"
#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Json.h"
#include "engine/MeshRenderer.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Transform.h"
#include "modelimport/ModelImport.h"
#include "testsupport/TestSupport.h"

using namespace engine;
using modelimport::ImportModelFile;
using modelimport::ImportOptions;

namespace {

// Encodes bytes for the data URI in TriangleGltf::Text. Three bytes make 24 bits, cut from the top
// into four 6-bit indexes into the alphabet. The casts to unsigned char matter: a byte of 0x80 or
// more held in a signed char would widen to a negative number and spill ones over its neighbours.
std::string Base64(const std::string& in) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Written as i + 2 < size, not i < size - 2, because the size is unsigned and inputs shorter
  // than two bytes would wrap round.
  for (; i + 2 < in.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8) |
                       static_cast<unsigned char>(in[i + 2]);
    for (int k = 3; k >= 0; --k) out += kAlphabet[(n >> (6 * k)) & 63];
  }
  // One or two bytes are left over. Missing bits count as zero and '=' fills the group up to four
  // characters. The single byte "M" (77) gives index 19 and then 16, so "TQ==".
  if (i < in.size()) {
    unsigned n = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) n |= static_cast<unsigned char>(in[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < in.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Appends the value just as it lies in memory, so T fixes how many bytes the blob grows by.
// Callers spell out the type where a literal or an expression would otherwise deduce another one.
template <class T>
void Put(std::string& blob, T v) {
  blob.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// A glTF of one skinned triangle: `joints` joint nodes in a row below the root, and
// `weightsPerVertex` bone weights on each vertex (a second JOINTS/WEIGHTS set beyond 4).
// `bufferUri` replaces the embedded buffer; `cutBuffer` bytes are cut off its end.
struct TriangleGltf {
  // Bone indexes are taken modulo this number, so it must be at least 1.
  int joints = 2;
  int weightsPerVertex = 1;
  std::string bufferUri;
  std::size_t cutBuffer = 0;

  // Builds the blob in the order positions, joint sets, weight sets, inverse bind matrices, then
  // describes it with views and accessors in the same order. The two halves must stay in step,
  // since the offsets are computed from the lengths and not read from the blob. The default
  // triangle takes 36 + 24 + 48 + 128 = 236 bytes.
  std::string Text() const {
    std::string blob;
    for (float f : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) Put(blob, f);  // positions
    const int sets = weightsPerVertex > 4 ? 2 : 1;
    // Slots count on through the sets, so five joints give 0, 1, 2, 3 in the first set and 4, 0,
    // 1, 2 in the second. The modulo keeps each index inside the skin.
    for (int s = 0; s < sets; ++s) {
      for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 4; ++k) Put<std::uint16_t>(blob, static_cast<std::uint16_t>((s * 4 + k) % joints));
    }
    // The first weightsPerVertex slots share the weight equally and the rest get zero. Five
    // weights make 0.2 in all of set 0 and in the first slot of set 1, so the sum stays 1 and the
    // fifth influence sits alone in the second set.
    for (int s = 0; s < sets; ++s)
      for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 4; ++k) Put<float>(blob, s * 4 + k < weightsPerVertex ? 1.0f / weightsPerVertex : 0.0f);
    // Entries 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so each joint gets the identity.
    for (int j = 0; j < joints; ++j)
      for (int i = 0; i < 16; ++i) Put<float>(blob, i % 5 == 0 ? 1.0f : 0.0f);
    // For three vertices: 3 floats each is 36 bytes, 4 two-byte indexes each is 24 per set, and 4
    // floats each is 48 per set.
    const std::size_t posLen = 36, jointLen = 24 * sets, weightLen = 48 * sets;
    Json views = Json::array({{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", posLen}}});
    Json acc = Json::array({{{"bufferView", 0},
                             {"componentType", 5126},
                             {"count", 3},
                             {"type", "VEC3"},
                             {"min", {0, 0, 0}},
                             {"max", {1, 1, 0}}}});
    Json attributes = {{"POSITION", 0}};
    // Running offset of the next block. It moves on only after a whole group of sets, which is why
    // the loops add their own multiple of s.
    std::size_t at = posLen;
    for (int s = 0; s < sets; ++s) {
      views.push_back({{"buffer", 0}, {"byteOffset", at + 24 * s}, {"byteLength", 24}});
      acc.push_back({{"bufferView", views.size() - 1}, {"componentType", 5123}, {"count", 3}, {"type", "VEC4"}});
      attributes["JOINTS_" + std::to_string(s)] = acc.size() - 1;
    }
    at += jointLen;
    for (int s = 0; s < sets; ++s) {
      views.push_back({{"buffer", 0}, {"byteOffset", at + 48 * s}, {"byteLength", 48}});
      acc.push_back({{"bufferView", views.size() - 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC4"}});
      attributes["WEIGHTS_" + std::to_string(s)] = acc.size() - 1;
    }
    at += weightLen;
    views.push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", 64 * joints}});
    acc.push_back({{"bufferView", views.size() - 1}, {"componentType", 5126}, {"count", joints}, {"type", "MAT4"}});
    // The mesh is node 0, so joint j is node j + 1 and the root comes last. The skin's joint list
    // and the child links both rely on this numbering.
    Json nodes = Json::array({{{"name", "tri"}, {"mesh", 0}, {"skin", 0}}});
    Json jointList = Json::array();
    for (int j = 0; j < joints; ++j) {
      nodes.push_back({{"name", "j" + std::to_string(j)}});
      // Joint j's child is joint j + 1, which is node j + 2. The last joint gets no children, as
      // its link would point at the root.
      if (j + 1 < joints) nodes.back()["children"] = {j + 2};
      jointList.push_back(j + 1);
    }
    nodes.push_back({{"name", "root"}, {"children", {0, 1}}});
    // The cut is made after the views are laid out, and byteLength below still gives the full
    // size. A cut of 40 leaves 196 bytes in a buffer declared as 236. The cut must not exceed the
    // blob's size, or the subtraction wraps.
    const std::string bytes = blob.substr(0, blob.size() - cutBuffer);
    Json doc = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {nodes.size() - 1}}}}},
        {"nodes", nodes},
        {"meshes", {{{"primitives", {{{"attributes", attributes}}}}}}},
        {"skins", {{{"joints", jointList}, {"inverseBindMatrices", acc.size() - 1}}}},
        {"buffers",
         {{{"byteLength", blob.size()},
           {"uri", bufferUri.empty() ? "data:application/octet-stream;base64," + Base64(bytes) : bufferUri}}}},
        {"bufferViews", views},
        {"accessors", acc},
    };
    return doc.dump();
  }
};

class ModelImport : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) { return dir.Write(name, text).string(); }

  // The model's assets in a bundle, loaded.
  std::shared_ptr<AssetBundle> Load(const modelimport::ImportedModel& model, const std::string& bundle = "model.ab") {
    // Goes through a real file, so the tests check what the engine reads back and not the
    // importer's result in memory. A function that returns a value cannot use ASSERT, so failures
    // are only recorded here and callers must check for null before they go on.
    BundleWriter w(bundle);
    modelimport::AddToBundle(model, w);
    std::string error;
    const std::string path = (dir.Path() / bundle).string();
    EXPECT_TRUE(w.WriteFile(path, error)) << error;
    auto b = AssetBundle::LoadFromFile(path, 0, AssetBundle::kPrefix.size(), &error);
    EXPECT_NE(b, nullptr) << error;
    return b;
  }

  // Each test gets a new fixture, and with it its own folder and engine. Members are destroyed in
  // reverse order, so the engine goes before the folder that holds its bundles.
  testsupport::TempDir dir;
  Engine e{EngineOptions{}};
};

// The name is the stem of the asset names the tests look up: "box" gives the template "box", the
// mesh "box_mesh0" and the material "box_mat0".
ImportOptions Named(const char* name) {
  ImportOptions o;
  o.name = name;
  return o;
}

}  // namespace

TEST_F(ModelImport, AGltfWrittenByAScriptImportsAndWalks) {
  const std::string gltf = (dir.Path() / "walker.gltf").string();
  const std::string cmd = std::string("python3 ") + MAKE_WALKER + " " + gltf + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  const auto model = ImportModelFile(gltf, Named("hero"));
  EXPECT_EQ(model.meshes, 1u);
  EXPECT_EQ(model.bones, 9u);
  EXPECT_EQ(model.clips, 2u);
  EXPECT_EQ(model.textures, 1u);
  // The binary form of the same model imports to the same assets, byte for byte.
  const std::string glb = (dir.Path() / "walker.glb").string();
  // Only the path differs from the first command, so its extension is what selects the binary
  // form.
  ASSERT_EQ(std::system((std::string("python3 ") + MAKE_WALKER + " " + glb + " > /dev/null").c_str()), 0);
  const auto binary = ImportModelFile(glb, Named("hero"));
  // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
  ASSERT_EQ(binary.assets.size(), model.assets.size());
  for (std::size_t i = 0; i < model.assets.size(); ++i) {
    EXPECT_EQ(binary.assets[i].name, model.assets[i].name);
    EXPECT_TRUE(binary.assets[i].bytes == model.assets[i].bytes) << model.assets[i].name;
  }

  auto bundle = Load(model);
  ASSERT_NE(bundle, nullptr);
  auto material = bundle->LoadAsset<Material>("hero_mat0");
  ASSERT_NE(material, nullptr);
  ASSERT_NE(material->mainTexture(), nullptr);
  EXPECT_EQ(material->mainTexture()->width(), 8);
  auto hero = Instantiate(bundle->LoadAsset<GameObjectTemplate>("hero"));
  ASSERT_NE(hero, nullptr);
  // No frame has run yet, so this checks the state the animator starts in, out of the two clips
  // imported.
  EXPECT_EQ(hero->GetComponent<Animator>()->currentStateHash(), AnimationStringToHash("walk"));
  Transform* body = hero->transform().Find("body/walker_body");
  ASSERT_NE(body, nullptr);
  auto skin = body->gameObject()->GetComponent<SkinnedMeshRenderer>();
  ASSERT_NE(skin, nullptr);
  const Mesh& bind = *skin->sharedMesh();
  ASSERT_TRUE(bind.isSkinned());

  // The left foot: the bottom ring of the leg on the figure's left. The file's +X is its
  // left; mirrored into the engine's space that is -X.
  std::vector<std::size_t> foot;
  // Keeps indexes, not positions, so that the same vertices can be found again in the deformed
  // mesh. The exact comparison with zero picks only vertices lying on the ground plane.
  for (std::size_t i = 0; i < bind.vertices.size(); ++i)
    if (bind.vertices[i].y == 0.0f && bind.vertices[i].x < 0.0f) foot.push_back(i);
  // Also keeps centre() from dividing by zero when no vertex matches.
  ASSERT_EQ(foot.size(), 8u);
  const auto centre = [&](const Mesh& m) {
    glm::vec3 c(0.0f);
    for (auto i : foot) c += m.vertices[i];
    return c / static_cast<float>(foot.size());
  };
  EXPECT_NEAR(centre(bind).x, -0.12f, 1e-4f);

  // A quarter of the stride: the left thigh is swung 30 degrees forward about the hip
  // (0.75 up), the knee straight. So the foot is 0.75 sin 30 forward (+Z, the front)
  // and 0.75 (1 - cos 30) up.
  float played = 0.0f;
  // Steps whole frames and adds up their times. The small margin stops the loop when rounding
  // leaves the sum just short of 0.25, where one more frame would overshoot the pose.
  while (played < 0.25f - 1e-6f) {
    e.RunFrame();
    played += Time::deltaTime();
  }
  // The expected angles hold only at this moment, so a frame length that does not land on 0.25
  // ends the test here.
  ASSERT_NEAR(played, 0.25f, 1e-4f);
  ASSERT_NE(skin->deformedMesh(), nullptr);
  const glm::vec3 c = centre(*skin->deformedMesh());
  // A swing about the hip's sideways axis leaves x as it was in the bind pose.
  EXPECT_NEAR(c.x, -0.12f, 1e-3f);
  EXPECT_NEAR(c.z, 0.375f, 1e-3f);
  // 0.75 (1 - 0.866) is about 0.1005.
  EXPECT_NEAR(c.y, 0.75f * (1.0f - std::cos(glm::radians(30.0f))), 1e-3f);
}

TEST_F(ModelImport, AnObjImportsWithItsMaterialAndTexture) {
  Write("box.mtl", "newmtl red\nKd 1 0 0\nmap_Kd red.png\n");
  dir.Write("red.png", [] {
    // A 1x1 PNG written by hand: signature, IHDR, IDAT, IEND.
    const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                                 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                                 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08,
                                 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D,
                                 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The length is passed because the picture contains zero bytes, at which a string made from
    // the pointer alone would end.
    return std::string(reinterpret_cast<const char*>(png), sizeof png);
  }());
  const std::string obj = Write("box.obj",
                                "mtllib box.mtl\nv 1 2 3\nv 4 2 3\nv 4 5 3\nv 1 5 3\n"
                                "vt 0 0\nvt 1 0\nvt 1 0.25\nvt 0 0.25\nusemtl red\nf 1/1 2/2 3/3 4/4\n");
  const auto model = ImportModelFile(obj, Named("box"));
  EXPECT_EQ(model.clips, 0u);
  // The single four-cornered face is split into two triangles. They share corners, so the mesh
  // below still has four vertices and not six.
  EXPECT_EQ(model.triangles, 2u);
  auto bundle = Load(model);
  ASSERT_NE(bundle, nullptr);
  auto mesh = bundle->LoadAsset<Mesh>("box_mesh0");
  ASSERT_NE(mesh, nullptr);
  EXPECT_FALSE(mesh->isSkinned());
  ASSERT_EQ(mesh->vertices.size(), 4u);
  // Mirrored in X; v from the bottom, as OBJ has it.
  EXPECT_EQ(mesh->vertices[0], glm::vec3(-1, 2, 3));
  // A flipped v would give 0.75 here.
  EXPECT_EQ(mesh->uv[2], glm::vec2(1, 0.25f));
  ImportOptions twice = Named("box");
  twice.scale = 2.0f;
  // Takes another bundle name so that the first bundle's file, still in use below, is not
  // overwritten. The file's (1, 2, 3) becomes (-2, 4, 6) through the mirror and the scale
  // together.
  const auto scaled = Load(ImportModelFile(obj, twice), "scaled.ab");
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->LoadAsset<Mesh>("box_mesh0")->vertices[0], glm::vec3(-2, 4, 6)) << "the scale multiplies positions";
  auto material = bundle->LoadAsset<Material>("box_mat0");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetColor("_Color"), glm::vec4(1, 0, 0, 1));
  ASSERT_NE(material->mainTexture(), nullptr);
  auto box = Instantiate(bundle->LoadAsset<GameObjectTemplate>("box"));
  ASSERT_NE(box, nullptr);
  // OBJ groups are nodes below the root; the mesh hangs below its group.
  Transform* meshObject = &box->transform();
  // Follows the last child at each level until a node has a MeshFilter. A leaf without one ends
  // the walk with null, which the next check reports.
  while (meshObject && !meshObject->gameObject()->GetComponent<MeshFilter>())
    meshObject = meshObject->childCount() ? meshObject->GetChild(meshObject->childCount() - 1) : nullptr;
  ASSERT_NE(meshObject, nullptr);
  // Compares pointers: the instance must use the very mesh and material that the bundle hands out
  // by name, not copies.
  EXPECT_EQ(meshObject->gameObject()->GetComponent<MeshFilter>()->sharedMesh(), mesh);
  EXPECT_EQ(meshObject->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial(), material);
  EXPECT_EQ(meshObject->gameObject()->GetComponent<SkinnedMeshRenderer>(), nullptr);
  EXPECT_TRUE(mesh->colors.empty()) << "a file without vertex colours gives none (drawn white)";

  // Vertex colours (OBJ's "v x y z r g b") come through to the mesh, one per vertex.
  const std::string tinted = Write("tinted.obj", "v 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 0 1 0 0 0 1\nf 1 2 3\n");
  const auto coloured = Load(ImportModelFile(tinted, Named("tinted")), "tinted.ab");
  ASSERT_NE(coloured, nullptr);
  auto tri = coloured->LoadAsset<Mesh>("tinted_mesh0");
  ASSERT_NE(tri, nullptr);
  ASSERT_EQ(tri->colors.size(), tri->vertices.size());
  for (std::size_t i = 0; i < tri->vertices.size(); ++i) {
    // Mirrored in X: the vertex at x = -1 is the file's second one, the green one.
    const glm::vec3& v = tri->vertices[i];
    // Picks the colour by position, so the test does not depend on the order in which the importer
    // emits vertices. Halfway thresholds separate the corners at (-1, 0), (0, 1) and (0, 0).
    const glm::vec4 want = v.x < -0.5f  ? glm::vec4(0, 1, 0, 1)
                           : v.y > 0.5f ? glm::vec4(0, 0, 1, 1)
                                        : glm::vec4(1, 0, 0, 1);
    EXPECT_EQ(tri->colors[i], want) << i;
  }
}

TEST_F(ModelImport, FilesWithFaultsFailNamingTheFileAndTheFault) {
  TriangleGltf fine;
  TriangleGltf fiveWeights;
  // Five joints are needed as well as five weights: with fewer, the modulo in Text would put two
  // of the weights on the same bone.
  fiveWeights.joints = 5;
  fiveWeights.weightsPerVertex = 5;
  TriangleGltf manyBones;
  manyBones.joints = 300;
  TriangleGltf missingBuffer;
  missingBuffer.bufferUri = "tri.bin";
  TriangleGltf shortBuffer;
  shortBuffer.cutBuffer = 40;
  // The field says is a piece of the expected message. Empty means that no particular wording is
  // required.
  struct Case {
    std::string file, text, says;
  };
  const Case cases[] = {
      {"fine.gltf", fine.Text(), ""},
      {"five.gltf", fiveWeights.Text(), "vertex 0 has 5 bone weights; at most 4"},
      {"bones.gltf", manyBones.Text(), "has 300 bones; at most 256"},
      {"nobuffer.gltf", missingBuffer.Text(), "tri.bin"},
      {"short.gltf", shortBuffer.Text(), "buffer"},
      {"broken.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [", ""},
      {"model.fbx", "x", ".fbx is not a supported model format"},
      {"notex.obj", "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl m\nf 1 2 3\n",
       "names the texture gone.png, which is missing"},
  };
  // Written before the loop because notex.obj refers to it. The importer therefore gets past the
  // material file and stops at the texture, which is not created.
  Write("m.mtl", "newmtl m\nmap_Kd gone.png\n");
  for (const auto& c : cases) {
    const std::string path = Write(c.file, c.text);
    try {
      ImportModelFile(path, Named("m"));
      // Reached only when nothing was thrown. The file name is checked too, since broken.gltf also
      // has an empty says and must not import.
      EXPECT_TRUE(c.says.empty() && c.file == "fine.gltf") << c.file << " imported";
    } catch (const modelimport::ModelError& err) {
      const std::string what = err.what();
      EXPECT_NE(c.file, "fine.gltf") << what;
      // rfind with position 0 can match only at the very start, so the message must begin with the
      // full path.
      EXPECT_EQ(what.rfind(path + ": ", 0), 0u) << what;
      // An empty says is found in any string, so broken.gltf is held only to the path prefix
      // above.
      EXPECT_NE(what.find(c.says), std::string::npos) << c.file << ": " << what;
    }
  }
  // Kept out of the table because the loop writes each file before importing it.
  try {
    ImportModelFile((dir.Path() / "absent.glb").string(), Named("m"));
    ADD_FAILURE() << "a missing file imported";
  } catch (const modelimport::ModelError& err) {
    EXPECT_NE(std::string(err.what()).find("absent.glb: the model file is missing"), std::string::npos) << err.what();
  }
}
