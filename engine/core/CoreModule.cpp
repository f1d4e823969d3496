#include "engine/core/CoreModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/core/MeshAssets.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneRefs.h"
#include "engine/core/Transform.h"

namespace sling {

void RegisterCoreTypes() {
    // The object table comes first so it outlives every cache of assets that hold objects (statics
    // end in the reverse order of their making).
    (void)Object::LiveCount();
    RegisterType<GameObject>();
    RegisterType<Component>();
    RegisterType<Behaviour>();
    RegisterType<ScriptBehaviour>();
    RegisterType<Transform>();
    RegisterType<MeshFilter>();
    RegisterType<DataAsset>();
    MeshAssets::RegisterLoader();
    Prefab::RegisterLoader();
    SceneRefs::SetResolver(&SceneLoader::ResolveInScene);
}

void InstallCore(Runtime&) {}
void UninstallCore(Runtime&) {}

}  // namespace sling
