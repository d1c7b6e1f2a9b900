#pragma once

// What fixtures that show the shipped game share: the content catalogue, with its pictures
// where a target draws them, and the language file. Needs QM_CONTENT_DIR from the test target;
// targets that write screenshots also define QM_ART_DIR (qm_screenshot_test does).

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/assets/AssetCatalogue.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TestRuntime.h"
#include "src/framework/I18N.h"

namespace screens {

// The shipped content's catalogue. Targets that write screenshots get the rasterised pictures
// a player sees; the others keep the descriptors' stand-ins, so they decode no PNG.
inline assets::AssetCatalogue::Options ShippedCatalogueOptions() {
  assets::AssetCatalogue::Options options;
  options.contentRoot = QM_CONTENT_DIR;
#ifdef QM_ART_DIR
  options.artRoot = QM_ART_DIR;
#endif
  return options;
}

// The shipped content's catalogue as the current one. A base made before GameCore, so that
// its resource module, and with it the sprite loader, loads from it.
struct ShippedCatalogue {
  ShippedCatalogue()
      : catalogue(std::make_shared<assets::AssetCatalogue>(ShippedCatalogueOptions())) {
    assets::AssetCatalogue::SetCurrent(catalogue);
  }
  ~ShippedCatalogue() { assets::AssetCatalogue::SetCurrent(nullptr); }

  // Reads the catalogue's index, the frames of `runtime` going until it is done; whether it was.
  bool ReadCatalogue(engine::TestRuntime& runtime) {
    auto read = catalogue->InitializeAsync();
    return runtime.RunUntil([&] { return read->IsDone(); });
  }

  std::shared_ptr<assets::AssetCatalogue> catalogue;
};

// The shipped language file read into a new language table on `scene`, in the language the
// device or the saved choice picks.
inline game::I18N& AddShippedLanguages(engine::Scene& scene) {
  auto& languages = scene.CreateGameObject("I18N").AddComponent<game::I18N>();
  std::ifstream file(std::string(QM_CONTENT_DIR) + "/lang/LangFile");
  std::stringstream text;
  text << file.rdbuf();
  languages.init(text.str());
  return languages;
}

}  // namespace screens
