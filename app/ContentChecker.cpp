/*
 * Checks a content folder for references that lead nowhere and gathers the findings in one report.
 * The catalogue and language file are read first, because the sprite addresses and keys they
 * define are what the templates and tables are then tested against. Templates are also built for
 * real, so that missing nodes, unwired links and logged errors show up. A fault is recorded and
 * the check goes on, so one run can report many; the counters record how much was looked at.
 */
#include "app/ContentChecker.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/assets/CatalogueIndex.h"
#include "platform/csv/FieldText.h"
#include "platform/csv/RecordCutter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AnimatorController.h"
#include "platform/ui/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TemplateBindings.h"
#include "platform/ui/TemplateLibrary.h"
#include "src/framework/LanguageFile.h"
#include "src/framework/ui/TemplateKinds.h"
#include "src/framework/ui/UIPageAnimator.h"
#include "src/framework/ui/UIPageBase.h"
#include "src/framework/ui/UIPageType.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// `found` separates a file that cannot be opened from an empty one, as both give an empty string.
std::string ReadText(const fs::path& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A table as the game ships it: a header of names, a row of types, a row of descriptions,
// then the data rows.
struct Table {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;

  // Gives the position of the first column of that name, or -1. The match is exact, including
  // case.
  int Column(const std::string& name) const {
    for (size_t i = 0; i < columns.size(); ++i) {
      if (columns[i] == name)
        return static_cast<int>(i);
    }
    return -1;
  }
};

// A column whose values name a sprite, or the Id of another table's row.
struct TableReference {
  const char* table;
  const char* column;
  const char* target;  // a table name, or nullptr for a sprite address
};

// A new reference between tables needs just a row here. One table may appear several times, once
// for each column to check. Targets are matched by their first column, whatever its header says.
constexpr TableReference kTableReferences[] = {
    {"portraits", "IconName", nullptr},
    {"iap_product", "ProductIcon", nullptr},
    {"image_key", "EN", nullptr},
    {"image_key", "JP", nullptr},
    {"city_building", "CityId", "city_table"},
    {"product_in_shop", "FromCityId", "city_table"},
    {"product_in_shop", "ProductId", "iap_product"},
};

// Holds the state of a single check. Run moves the report out at the end, so a Checker is used
// once.
class Checker {
 public:
  explicit Checker(const fs::path& content) : m_content(content) {}

  // The two loads must come first: with an empty sprite set or empty language maps, the later
  // checks would fault every address and key they meet. The move is spelled out because a member
  // is not moved from on return by itself.
  ContentChecker::Report Run() {
    LoadCatalogue();
    LoadLanguages();
    CheckTemplates();
    CheckTables();
    return std::move(m_report);
  }

 private:
  void Fault(const std::string& where, const std::string& what) {
    m_report.faults.push_back(where + ": " + what);
  }

  void LoadCatalogue() {
    bool found = false;
    const fs::path path = m_content / "catalogue.json";
    const std::string text = ReadText(path, found);
    std::string error;
    // A missing file and an unreadable one end in the same branch, and `found` picks the message.
    // The sprite set then stays empty, so sprite faults further down the report may all stem from
    // this one.
    auto index = found ? assets::CatalogueIndex::Parse(text, error) : std::nullopt;
    if (!index) {
      Fault(path.string(), found ? error : "missing");
      return;
    }
    for (const assets::CatalogueEntry& entry : index->Entries()) {
      if (entry.type == "sprite") {
        m_sprites.insert(entry.address);
        CheckArt(entry);
      }
    }
  }

  // A sprite's picture is rasterised from art/{stem}.svg into {stem}.png.
  void CheckArt(const assets::CatalogueEntry& entry) {
    // A sprite without a picture is allowed and only listed in the report, apart from the faults.
    if (entry.art.empty()) {
      m_report.spritesWithoutArt.push_back(entry.address);
      return;
    }
    const fs::path picture(entry.art);
    std::error_code error;
    // The name must be a bare .png file name with a matching drawing: "hero.png" needs
    // art/hero.svg, while "ui/hero.png" and "hero.jpg" are faults whatever the folder holds. The
    // error code makes a failed lookup count as no file and keeps it from throwing.
    if (picture.extension() != ".png" || picture.has_parent_path() ||
        !fs::is_regular_file(m_content / "art" / picture.stem().concat(".svg"), error)) {
      Fault("catalogue.json", "sprite \"" + entry.address + "\" names the picture \"" + entry.art +
                                  "\", which no art/*.svg makes");
      return;
    }
    ++m_report.spritesWithArt;
  }

  void LoadLanguages() {
    bool found = false;
    const fs::path path = m_content / "lang" / "LangFile";
    const std::string text = ReadText(path, found);
    if (!found) {
      Fault(path.string(), "missing");
      return;
    }
    game::LanguageFile file = game::LanguageFile::Parse(text);
    m_english = file.langs[game::LanguageCode::EN];
    m_japanese = file.langs[game::LanguageCode::JP];
  }

  // Used for templates and tables alike. The counter counts uses, so an address named twice adds
  // 2.
  void CheckSprite(const std::string& where, const std::string& address) {
    ++m_report.spriteAddresses;
    if (m_sprites.count(address) == 0)
      Fault(where, "sprite \"" + address + "\" is not a sprite of the catalogue");
  }

  // Both languages are tested, so one key can give two faults. What counts is that the key exists;
  // an empty text passes.
  void CheckKey(const std::string& where, const std::string& key) {
    ++m_report.languageKeys;
    for (const auto& [name, table] :
         {std::pair{"English", &m_english}, {"Japanese", &m_japanese}}) {
      if (table->count(key) == 0)
        Fault(where, "language key \"" + key + "\" has no " + name + " text");
    }
  }

  void CheckTemplates() {
    ui::ComponentRegistry& registry = ui::ComponentRegistry::Shared();
    // The kinds are declared before the library is made on this registry, since the templates are
    // loaded against it.
    game::TemplateKinds::DeclareAll(registry);
    ui::TemplateLibrary library(registry);
    // Files that fail to load are reported here, and the loop below goes on with the templates the
    // library does hold.
    for (const ui::TemplateError& error : library.LoadDirectory(m_content / "templates"))
      m_report.faults.push_back(error.ToString());

    // Build each one the way the game does, without the game's services behind it; what
    // the engine says meanwhile is not the checker's report.
    engine::LogCapture quiet;
    // The bindings are global, so they are copied, blanked for the builds and put back at the end
    // by hand. A return added in between would leave the rest of the program with blank ones.
    const ui::TemplateBindings saved = ui::TemplateBindings::Current();
    ui::TemplateBindings::Current() = ui::TemplateBindings();
    engine::TestRuntime runtime;
    engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("ContentCheck");
    engine::GameObject& parent = scene.CreateGameObject("Templates");
    ui::RectOf(parent);
    for (const std::string& name : library.Names()) {
      // Dereferenced without a test because the name comes from the library's own list.
      const ui::TemplateTree& tree = *library.Find(name);
      ++m_report.templates;
      // Asset uses are read from the template and not from the built instance, which has blank
      // bindings behind it. Kinds other than sprite addresses and text keys are passed over.
      for (const ui::TemplateAssetUse& use : tree.assets) {
        const std::string where = tree.file + ": " + use.nodePath;
        if (use.kind == ui::TemplateProperty::Asset::SpriteAddress)
          CheckSprite(where, use.value);
        else if (use.kind == ui::TemplateProperty::Asset::TextKey)
          CheckKey(where, use.value);
      }
      // A fresh capture for each template ties a logged error to the file that caused it. Lines
      // below error level are ignored.
      engine::LogCapture log;
      engine::GameObject& instance = engine::Instantiate(*library.GetPrefab(name), parent);
      for (const engine::LogCapture::Line& line : log.Lines()) {
        if (line.level == engine::LogLevel::Error)
          Fault(tree.file, "building it logged: " + line.text);
      }
      CheckWiring(tree, instance, registry);
      CheckPage(tree, instance);
      engine::Destroy(&instance);
    }
    runtime.StepFrames(1);
    ui::TemplateBindings::Current() = saved;
  }

  // A page is opened by the file named after its type, and an animated page plays its
  // opening state and "Close".
  void CheckPage(const ui::TemplateTree& tree, const engine::GameObject& instance) {
    const auto* page = instance.GetComponent<game::UIPageBase>();
    // A template without a page on its root is a part used by others, and its name is free.
    if (page == nullptr)
      return;
    const std::string expected = std::string(game::NameOf(page->PageType()));
    if (tree.RootName() != expected)
      Fault(tree.file, "its page is of type " + expected + ", which the dialog stack opens from " +
                           expected + ".json, not from this file");
    if (dynamic_cast<const game::UIPageAnimator*>(page) == nullptr)
      return;
    const auto* animator = instance.GetComponent<ui::Animator>();
    // Without an Animator the controller is null, so a missing Animator, controller, opening state
    // or closing state all lead to the one fault below.
    const ui::AnimatorController* controller = animator ? animator->controller.get() : nullptr;
    if (controller == nullptr || controller->DefaultState() == nullptr ||
        controller->FindState(game::UIPageAnimator::ANIMATION_CLOSE) == nullptr) {
      Fault(tree.file, "an animated page needs an Animator with an opening state and \"" +
                           std::string(game::UIPageAnimator::ANIMATION_CLOSE) + "\"");
    }
  }

  // Every reference of the built instance names a live object.
  void CheckWiring(const ui::TemplateTree& tree, const engine::GameObject& instance,
                   const ui::ComponentRegistry& registry) {
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
      const std::string path = tree.PathOf(static_cast<int>(i));
      // Cuts the root's name and the separator off the path, as FindChild searches from the root:
      // "Shop/Bar/Title" under root "Shop" becomes "Bar/Title". For the root itself the path is 4
      // long and the cut would start at 5, where substr throws, so min holds it to 4 and the
      // result is empty. Node 0 is taken as the instance and needs no search.
      const std::string below = path.substr(std::min(path.size(), tree.RootName().size() + 1));
      const engine::GameObject* object = i == 0 ? &instance : instance.FindChild(below);
      if (object == nullptr) {
        // The components of a missing node are skipped, since they would only repeat the same
        // fault.
        Fault(tree.file + ": " + path, "the built instance lacks this node");
        continue;
      }
      for (const ui::TemplateComponent& component : tree.nodes[i].components)
        CheckComponent(tree.file + ": " + path, *object, component, registry);
    }
  }

  void CheckComponent(const std::string& where, const engine::GameObject& object,
                      const ui::TemplateComponent& component,
                      const ui::ComponentRegistry& registry) {
    // Looks for the first component on the object whose registered type is the template's. Types
    // are compared by pointer, so both sides must come from the same registry.
    const engine::Component* built = nullptr;
    for (size_t c = 0; c < object.ComponentCount() && built == nullptr; ++c) {
      if (registry.TypeOf(object.GetComponentAt(c)) == component.type)
        built = &object.GetComponentAt(c);
    }
    if (built == nullptr || !built->IsAlive()) {
      Fault(where, "the built instance lacks its " + component.type->Name());
      return;
    }
    for (const ui::TemplateLink& link : component.links) {
      const ui::TemplateReference& reference = *link.reference;
      // A reference with no way to read its current value cannot be checked and is skipped.
      if (!reference.current)
        continue;
      const engine::Object* target = reference.current(*built);
      if (target == nullptr || !target->IsAlive())
        Fault(where, component.type->Name() + "." + reference.name + " is not wired when built");
    }
  }

  std::optional<Table> ReadTable(const std::string& name) {
    // Several references share a table, such as city_table, so a parsed one is kept: it is read
    // once, and an error in its text is reported once.
    if (auto cached = m_tables.find(name); cached != m_tables.end())
      return cached->second;
    bool found = false;
    const fs::path path = m_content / "tables" / (name + ".csv");
    const std::string text = ReadText(path, found);
    if (!found) {
      Fault(path.string(), "missing");
      return std::nullopt;
    }
    Table table;
    csv::RecordCutter cutter(text);
    csv::Record record;
    for (int line = 0;; ++line) {
      const csv::RecordCutter::Status status = cutter.Next(record);
      // After an error the loop ends too, and the rows cut so far are still kept and checked.
      if (status == csv::RecordCutter::Status::Error)
        Fault(path.string(), cutter.ErrorMessage());
      if (status != csv::RecordCutter::Status::Record)
        break;
      std::vector<std::string> fields;
      // The fields are views into the record, which the next round overwrites, so they are copied
      // into strings.
      for (std::string_view field : csv::FieldText::SplitAtEveryComma(record.raw))
        fields.emplace_back(csv::FieldText::TrimBlanks(field));
      if (line == 0)
        table.columns = std::move(fields);
      else if (line >= 3)
        table.rows.push_back(std::move(fields));
    }
    m_tables[name] = table;
    return table;
  }

  void CheckTables() {
    for (const TableReference& reference : kTableReferences) {
      std::optional<Table> table = ReadTable(reference.table);
      // A sprite reference has no target table, so an empty one stands in. The test below then
      // needs no special case, and an unset value means that a file was missing, which ReadTable
      // has already reported.
      std::optional<Table> target =
          reference.target ? ReadTable(reference.target) : std::optional<Table>(Table{});
      if (!table || !target)
        continue;
      const std::string where = "tables/" + std::string(reference.table) + ".csv";
      const int column = table->Column(reference.column);
      if (column < 0) {
        Fault(where, "has no column " + std::string(reference.column));
        continue;
      }
      // Ids are compared as text, not as numbers: a row "7" is not found by the value "07".
      std::set<std::string> ids;
      for (const auto& row : target->rows) {
        if (!row.empty())
          ids.insert(row[0]);
      }
      for (const auto& row : table->rows) {
        const std::string id = row.empty() ? "?" : row[0];
        // A row too short to reach the column is checked as if the value were empty, so it is not
        // skipped. A row without fields appears as "?" in the message.
        const std::string value = static_cast<size_t>(column) < row.size() ? row[column] : "";
        const std::string at = where + ": row " + id + " " + reference.column;
        ++m_report.tableReferences;
        if (reference.target == nullptr)
          CheckSprite(at, value);
        else if (ids.count(value) == 0)
          Fault(at, "names no row of " + std::string(reference.target) + " (\"" + value + "\")");
      }
    }
  }

  fs::path m_content;
  ContentChecker::Report m_report;
  // Addresses of the catalogue's entries of type "sprite"; other entries are left out, so naming
  // one where a sprite is expected is a fault.
  std::set<std::string> m_sprites;
  std::map<std::string, std::string> m_english;
  std::map<std::string, std::string> m_japanese;
  // Parsed tables by name, without folder or extension. Tables whose file was not found are not
  // entered.
  std::map<std::string, Table> m_tables;
};

}  // namespace

// Each call makes its own Checker, so nothing carries over from one content folder to the next.
ContentChecker::Report ContentChecker::Check(const std::filesystem::path& content) {
  return Checker(content).Run();
}

}  // namespace app
