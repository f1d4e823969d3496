/*
 * Builds meshes for the "mesh" asset type from JSON files, OBJ files or an installed generator of
 * primitives. The loader picks the source from the path and passes file text to FromJson or
 * FromObj. Both fill a new Mesh, then go through Finish, which checks the indices, makes normals
 * if the file gave none and computes the bounds. When either reader fails it returns null with a
 * message in error, so a half-built mesh never gets out.
 */
#include "engine/core/MeshAssets.h"

#include <fmt/format.h>

#include <map>
#include <sstream>
#include <tuple>

#include "engine/core/Asset.h"
#include "engine/core/Content.h"
#include "engine/core/Mesh.h"
#include "engine/core/StrictJson.h"

namespace sling::MeshAssets {
namespace {

using json = nlohmann::json;

Generator& Primitives() {
    static Generator generator;
    return generator;
}

// Reads an optional list: a missing key succeeds and leaves `out` empty, which FromJson takes as
// not given. With a group of 3, 7 numbers are refused, as they would leave a vertex incomplete.
bool Floats(const json& doc, const char* key, size_t group, std::vector<float>& out, const std::string& file,
            std::string& error) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_array() || it->size() % group != 0) {
        error = fmt::format("{}: {}: expected a flat list of numbers, {} per vertex", file, key, group);
        return false;
    }
    out.reserve(it->size());
    for (const auto& v : *it) {
        if (!v.is_number()) {
            error = fmt::format("{}: {}: expected numbers only", file, key);
            return false;
        }
        out.push_back(v.get<float>());
    }
    return true;
}

bool Finish(Mesh& mesh, bool hasNormals, const std::string& file, std::string& error) {
    // RecalculateNormals skips triangles with bad indices without a word, so they are turned into
    // an error here first.
    for (size_t s = 0; s < mesh.subMeshes.size(); ++s)
        for (uint32_t i : mesh.subMeshes[s])
            if (i >= mesh.vertices.size()) {
                error = fmt::format("{}: submeshes[{}]: index {} is past the {} vertices", file, s, i,
                                    mesh.vertices.size());
                return false;
            }
    if (!hasNormals) mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    return true;
}

}  // namespace

std::shared_ptr<Mesh> FromJson(const std::string& text, const std::string& file, std::string& error) {
    json doc;
    if (!ParseJsonFile(text, file, doc, error)) return nullptr;
    if (!doc.is_object()) {
        error = fmt::format("{}: expected an object {{positions, normals, uvs, submeshes}}", file);
        return nullptr;
    }
    // Unknown names are refused, so a misspelt "normal" is an error and not a mesh that quietly
    // gets computed normals.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "positions" && it.key() != "normals" && it.key() != "uvs" &&
            it.key() != "submeshes") {
            error = fmt::format("{}: a mesh has no field \"{}\"", file, it.key());
            return nullptr;
        }
    std::vector<float> p, n, uv;
    if (!Floats(doc, "positions", 3, p, file, error) || !Floats(doc, "normals", 3, n, file, error) ||
        !Floats(doc, "uvs", 2, uv, file, error))
        return nullptr;
    // Positions set the vertex count, and the other lists must be empty or match it: 12 position
    // numbers make 4 vertices, so uvs needs 8 numbers or none.
    const size_t count = p.size() / 3;
    if (!n.empty() && n.size() / 3 != count) {
        error = fmt::format("{}: normals: {} normals for {} vertices", file, n.size() / 3, count);
        return nullptr;
    }
    if (!uv.empty() && uv.size() / 2 != count) {
        error = fmt::format("{}: uvs: {} uvs for {} vertices", file, uv.size() / 2, count);
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    for (size_t i = 0; i < count; ++i) mesh->vertices.push_back({p[3 * i], p[3 * i + 1], p[3 * i + 2]});
    for (size_t i = 0; i < n.size() / 3; ++i) mesh->normals.push_back({n[3 * i], n[3 * i + 1], n[3 * i + 2]});
    for (size_t i = 0; i < uv.size() / 2; ++i) mesh->uv.push_back({uv[2 * i], uv[2 * i + 1]});
    if (auto it = doc.find("submeshes"); it != doc.end()) {
        if (!it->is_array()) {
            error = fmt::format("{}: submeshes: expected a list of index lists", file);
            return nullptr;
        }
        for (size_t s = 0; s < it->size(); ++s) {
            const json& list = (*it)[s];
            if (!list.is_array() || list.size() % 3 != 0) {
                error =
                    fmt::format("{}: submeshes[{}]: expected vertex indices, three per triangle", file, s);
                return nullptr;
            }
            std::vector<uint32_t> tris;
            tris.reserve(list.size());
            for (const auto& i : list) {
                if (!i.is_number_unsigned()) {
                    error = fmt::format("{}: submeshes[{}]: expected whole vertex indices", file, s);
                    return nullptr;
                }
                tris.push_back(i.get<uint32_t>());
            }
            mesh->subMeshes.push_back(std::move(tris));
        }
    }
    if (!Finish(*mesh, !n.empty(), file, error)) return nullptr;
    return mesh;
}

std::shared_ptr<Mesh> FromObj(const std::string& text, const std::string& file, std::string& error) {
    std::vector<Vector3> v, vn;
    std::vector<Vector2> vt;
    auto mesh = std::make_shared<Mesh>();
    // OBJ numbers positions, uvs and normals separately, while a Mesh has one index for all three,
    // so each distinct triple becomes one vertex. A cube with 8 positions and a normal per side
    // ends up with 24 vertices. The map spans the whole file, so sub-meshes share vertices too.
    std::map<std::tuple<int, int, int>, uint32_t> shared;  // (v, vt, vn) -> vertex
    bool anyNormal = false;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = fmt::format("{}: line {}: {}", file, lineNo, what);
        return nullptr;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string tag;
        if (!(ls >> tag) || tag[0] == '#') continue;
        if (tag == "v" || tag == "vn") {
            Vector3 p;
            if (!(ls >> p.x >> p.y >> p.z)) return fail("expected three numbers");
            p.x = -p.x;  // right-handed file, left-handed engine
            (tag == "v" ? v : vn).push_back(p);
        } else if (tag == "vt") {
            Vector2 t;
            if (!(ls >> t.x >> t.y)) return fail("expected two numbers");
            vt.push_back(t);
        } else if (tag == "usemtl") {
            // Starts a new list unless the last one is still empty, so a usemtl before any face or
            // two in a row add just one. The material name is not read.
            if (mesh->subMeshes.empty() || !mesh->subMeshes.back().empty()) mesh->subMeshes.emplace_back();
        } else if (tag == "f") {
            std::vector<uint32_t> face;
            std::string corner;
            while (ls >> corner) {
                // Zero stands for a part left out, as OBJ counts from 1: "3//1" gives 3, 0, 1.
                int idx[3] = {0, 0, 0};
                std::istringstream cs(corner);
                std::string part;
                for (int k = 0; k < 3 && std::getline(cs, part, '/'); ++k)
                    idx[k] = part.empty() ? 0 : std::atoi(part.c_str());
                // Negative numbers count back from the latest element read so far: with 8
                // positions, -1 becomes 8 and -8 becomes 1.
                auto fix = [](int i, size_t n) { return i < 0 ? static_cast<int>(n) + i + 1 : i; };
                idx[0] = fix(idx[0], v.size());
                idx[1] = fix(idx[1], vt.size());
                idx[2] = fix(idx[2], vn.size());
                // The position is required, while 0 is allowed for uv and normal. A position that
                // isn't a number is also refused here, as atoi gives 0.
                if (idx[0] < 1 || idx[0] > static_cast<int>(v.size()) ||
                    idx[1] > static_cast<int>(vt.size()) || idx[2] > static_cast<int>(vn.size()) ||
                    idx[1] < 0 || idx[2] < 0)
                    return fail(fmt::format("corner \"{}\" names a missing vertex", corner));
                auto key = std::make_tuple(idx[0], idx[1], idx[2]);
                auto found = shared.find(key);
                if (found == shared.end()) {
                    uint32_t n = static_cast<uint32_t>(mesh->vertices.size());
                    mesh->vertices.push_back(v[idx[0] - 1]);
                    // Missing parts get a placeholder, which keeps uv and normals as long as
                    // vertices.
                    mesh->uv.push_back(idx[1] ? vt[idx[1] - 1] : Vector2{});
                    mesh->normals.push_back(idx[2] ? vn[idx[2] - 1] : Vector3{});
                    anyNormal = anyNormal || idx[2] != 0;
                    found = shared.emplace(key, n).first;
                }
                face.push_back(found->second);
            }
            if (face.size() < 3) return fail("a face needs three corners");
            if (mesh->subMeshes.empty()) mesh->subMeshes.emplace_back();
            // Fans out from the first corner: a face of five corners gives three triangles.
            for (size_t k = 1; k + 1 < face.size(); ++k) {
                auto& tris = mesh->subMeshes.back();
                tris.push_back(face[0]);
                tris.push_back(face[k]);
                tris.push_back(face[k + 1]);
            }
        }
        // Other statements (o, g, s, mtllib) carry nothing the engine uses.
    }
    // With no normals used by the faces, the placeholders are dropped and Finish computes real
    // ones.
    if (!anyNormal) mesh->normals.clear();
    if (!Finish(*mesh, anyNormal, file, error)) return nullptr;
    return mesh;
}

void SetPrimitiveGenerator(Generator generator) {
    Primitives() = std::move(generator);
}

void RegisterLoader() {
    Assets::RegisterLoader("mesh", [](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
        static constexpr std::string_view kPrimitive = "primitive/";
        // "primitive/cube" never reaches the content files: the generator gets "cube". It is
        // looked up at load time, so it may be installed after RegisterLoader.
        if (path.compare(0, kPrimitive.size(), kPrimitive) == 0) {
            if (!Primitives()) {
                error = "no generator for primitive meshes is installed";
                return nullptr;
            }
            return Primitives()(path.substr(kPrimitive.size()), error);
        }
        const std::string base = "assets/meshes/" + path;
        // The JSON file wins when both exist, and an error in it is final: the .obj is not tried.
        if (auto text = Content::Read(base + ".mesh.json"))
            return FromJson(*text, base + ".mesh.json", error);
        if (auto text = Content::Read(base + ".obj")) return FromObj(*text, base + ".obj", error);
        error = fmt::format("no mesh file {}.mesh.json or .obj", base);
        return nullptr;
    });
}

}  // namespace sling::MeshAssets
