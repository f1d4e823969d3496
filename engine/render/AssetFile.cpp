/*
 * Fills a reflected record from JSON text: each key is looked up among the type's fields, and that
 * field's codec writes the value in place, turning to AssetFileContext for assets and error
 * reports. The first problem ends the load. Fields the text leaves out keep what the record held,
 * and after a failure the fields already handled stay written.
 */
#include "engine/render/AssetFile.h"

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/StrictJson.h"

namespace sling {

namespace {

class AssetFileContext final : public LoadContext {
public:
    std::string error;
    void Error(const std::string& message) override {
        // The first message wins, so the original cause is not overwritten by a later one.
        if (error.empty()) error = message;
    }
    // There is no scene to search here, so the reference fails at once and the callback is never
    // called.
    void ResolveLater(const std::string& path, const TypeInfo&, std::function<void(Object*)>) override {
        Error("an asset file cannot refer to the scene object \"" + path + "\"");
    }
    std::shared_ptr<Asset> LoadAsset(const std::string& reference, const std::type_info& wanted) override {
        std::string why;
        auto asset = Assets::Load(reference, why);
        if (!asset) {
            Error(why);
            return nullptr;
        }
        const Asset& a = *asset;
        // The types must match exactly: an asset of a class derived from the wanted one is refused
        // too.
        if (typeid(a) != wanted) {
            Error("\"" + reference + "\" is not the kind of asset this field holds");
            return nullptr;
        }
        return asset;
    }
    int LayerFromName(const std::string&) override { return -1; }
};

}  // namespace

bool LoadAssetFile(const TypeInfo& type, void* record, const std::string& text, const std::string& fileName,
                   std::string& error) {
    nlohmann::json j;
    JsonProblem problem;
    if (!ParseStrictJson(text, j, problem)) {
        error = fileName + ": not valid JSON: " + problem.message;
        return false;
    }
    if (!j.is_object()) {
        error = fileName + ": wants a JSON object of fields";
        return false;
    }
    AssetFileContext ctx;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = type.FindField(it.key());
        if (!f) {
            error = fileName + ": " + type.name() + " has no field \"" + it.key() + "\"";
            return false;
        }
        // A codec can fail by returning false or by reporting through the context, so both are
        // checked; "bad value" serves when it left no message.
        if (!f->codec->Load(f->Get(record), it.value(), ctx) || !ctx.error.empty()) {
            error =
                fileName + ": field \"" + it.key() + "\": " + (ctx.error.empty() ? "bad value" : ctx.error);
            return false;
        }
    }
    return true;
}

}  // namespace sling
