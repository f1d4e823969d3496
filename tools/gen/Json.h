// Small helpers the content generators share: writing meshes, materials and JSON files the way the
// engine reads them, with numbers rounded so the files stay readable and diff well.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Mesh.h"

namespace gen {

using nlohmann::ordered_json;

/// Rounds to `digits` decimals (and turns -0 into 0) so generated files are stable.
inline double Round(double v, int digits = 4) {
    double f = std::pow(10.0, digits);
    double r = std::round(v * f) / f;
    return r == 0.0 ? 0.0 : r;
}

inline ordered_json Vec(sling::Vector3 v, int digits = 4) {
    return ordered_json::array({Round(v.x, digits), Round(v.y, digits), Round(v.z, digits)});
}

/// A number as short as it reads back ("0.32", not "0.320000"), for asset references.
inline std::string Num(double v) {
    std::string s = ordered_json(Round(v, 4)).dump();
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

inline ordered_json Col(sling::Color c) {
    return ordered_json::array({Round(c.r, 3), Round(c.g, 3), Round(c.b, 3), Round(c.a, 3)});
}

/// Writes `text` to `root`/`relative`, making folders; false with a line on stderr.
inline bool WriteText(const std::string& root, const std::string& relative, const std::string& text) {
    std::filesystem::path p = std::filesystem::path(root) / relative;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", p.string().c_str());
        return false;
    }
    out << text;
    return static_cast<bool>(out);
}

/// Indented JSON with arrays of plain values kept on one line ([x, y, z], lists of names).
inline void Pretty(const ordered_json& j, std::string& out, int indent) {
    auto pad = [&](int n) { out.append(static_cast<size_t>(n) * 2, ' '); };
    auto flat = [](const ordered_json& a) {
        for (const auto& e : a)
            if (e.is_structured()) return false;
        return true;
    };
    if (j.is_object()) {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            pad(indent + 1);
            out += ordered_json(it.key()).dump() + ": ";
            Pretty(it.value(), out, indent + 1);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        pad(indent);
        out += "}";
    } else if (j.is_array() && !flat(j)) {
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            pad(indent + 1);
            Pretty(j[i], out, indent + 1);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        pad(indent);
        out += "]";
    } else if (j.is_array()) {
        out += "[";
        for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
        out += "]";
    } else {
        out += j.dump();
    }
}

/// Writes a document for people to read (scenes, prefabs, materials).
inline bool WriteJson(const std::string& root, const std::string& relative, const ordered_json& j) {
    std::string text;
    Pretty(j, text, 0);
    return WriteText(root, relative, text + "\n");
}

/// Writes bulk data (meshes) compactly.
inline bool WriteData(const std::string& root, const std::string& relative, const ordered_json& j) {
    return WriteText(root, relative, j.dump() + "\n");
}

/// A .mesh.json document: flat number lists, one submesh per material.
inline ordered_json MeshJson(const sling::Mesh& m) {
    ordered_json positions = ordered_json::array(), normals = ordered_json::array(),
                 uvs = ordered_json::array();
    for (auto& v : m.vertices) {
        positions.push_back(Round(v.x));
        positions.push_back(Round(v.y));
        positions.push_back(Round(v.z));
    }
    for (auto& n : m.normals) {
        normals.push_back(Round(n.x, 3));
        normals.push_back(Round(n.y, 3));
        normals.push_back(Round(n.z, 3));
    }
    for (auto& t : m.uv) {
        uvs.push_back(Round(t.x, 3));
        uvs.push_back(Round(t.y, 3));
    }
    ordered_json sub = ordered_json::array();
    for (int i = 0; i < m.subMeshCount(); ++i) sub.push_back(m.GetTriangles(i));
    return {{"positions", positions}, {"normals", normals}, {"uvs", uvs}, {"submeshes", sub}};
}

/// A lit material.
inline ordered_json Material(sling::Color color, float smoothness, float metallic = 0.0f,
                             sling::Color emission = sling::Color::black(), const char* shader = "Lit") {
    ordered_json m = {{"shader", shader},
                      {"color", Col(color)},
                      {"smoothness", Round(smoothness, 3)},
                      {"metallic", Round(metallic, 3)}};
    if (emission.r > 0 || emission.g > 0 || emission.b > 0) m["emission"] = Col(emission);
    return m;
}

}  // namespace gen
