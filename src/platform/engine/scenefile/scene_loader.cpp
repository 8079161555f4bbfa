#include "platform/engine/scenefile/scene_loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/text_excerpt.h"
#include "platform/engine/storage/file_reading.h"
#include "platform/engine/scenefile/prefab.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_builder.h"
#include "platform/engine/scenefile/scene_error.h"

namespace engine {
namespace {
using nlohmann::json;

// Limits that no designer meets but that stop hostile input before it costs the machine.
constexpr std::size_t kMaxFileBytes = 32 << 20;
constexpr int kMaxNesting = 128;           // arrays and objects inside one another
// A name, tag, key or text value: what a clone copies (and the room made for clones reserves)
// stays small whatever the file holds.
constexpr std::size_t kMaxTextBytes = 1024;
constexpr std::size_t kMaxObjects = 20000; // objects built by one load or one clone
constexpr float kMinPhysicsStep = 0.001f;
constexpr float kMaxPhysicsStep = 1.0f;

// Where the text nests deeper than kMaxNesting (byte offset), or npos. JSON's own parser
// copes with any depth, but the loader and the copies of templates walk values recursively.
std::size_t TooDeepAt(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

// A JSON pointer's token for `key`.
std::string PointerToken(const std::string& key) {
    std::string token;
    for (const char c : key) {
        if (c == '~') token += "~0";
        else if (c == '/') token += "~1";
        else token += c;
    }
    return token;
}

// Throws SceneError at the first key or text in `value` longer than kMaxTextBytes. The
// nesting is checked before, so the walk's depth is bounded.
/// Where a value lies in the document: its key or index in its parent's, up to the root (null).
/// The JSON pointer is spelt out only for a refusal: made for every value, it cost a scene's
/// load 0.2 ms (bench_replay_verify).
struct ValuePlace {
    const ValuePlace* parent;
    const std::string* key;  // null for an array's item
    std::size_t index;
};

std::string PointerOf(const ValuePlace* place) {
    if (!place) return {};
    return PointerOf(place->parent) + "/" + (place->key ? PointerToken(*place->key) : std::to_string(place->index));
}

void CheckTextLengths(const json& value, const ValuePlace* place, const std::string& fileLabel) {
    auto refuse = [&](const char* what, std::size_t bytes) {
        throw SceneError(fileLabel, PointerOf(place),
                         std::string(what) + " of " + std::to_string(bytes) + " bytes (names and texts in a scene file hold at most " +
                             std::to_string(kMaxTextBytes) + " bytes)");
    };
    if (value.is_string()) {
        const std::size_t bytes = value.get_ref<const std::string&>().size();
        if (bytes > kMaxTextBytes) refuse("a text", bytes);
    } else if (value.is_object()) {
        for (const auto& [key, item] : value.get_ref<const json::object_t&>()) {
            if (key.size() > kMaxTextBytes) refuse("a key", key.size());
            const ValuePlace at{place, &key, 0};
            CheckTextLengths(item, &at, fileLabel);
        }
    } else if (value.is_array()) {
        const json::array_t& items = value.get_ref<const json::array_t&>();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const ValuePlace at{place, nullptr, i};
            CheckTextLengths(items[i], &at, fileLabel);
        }
    }
}

std::string KindOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a text";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "an unusable value";
    }
}

std::string Escape(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string LineAndColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

void CheckKeys(const json& spec, std::initializer_list<std::string_view> allowed, const FieldReader& r,
               const char* what) {
    for (const auto& [key, value] : spec.items()) {
        bool known = false;
        for (std::string_view a : allowed) known = known || key == a;
        if (!known) r.At(key).Fail(std::string("unknown key \"") + Excerpt(key) + "\" of " + what);
    }
}

void ReadTransform(const json& spec, Transform& t, const FieldReader& r, TemplateForm::Node* node) {
    if (spec.contains("position")) {
        Vector3 p;
        FieldTraits<Vector3>::Read(spec["position"], p, r.At("position"));
        t.SetLocalPosition(p);
    }
    if (spec.contains("rotation")) {
        const json& rot = spec["rotation"];
        Quaternion q;
        if (rot.is_number()) {
            q = RotationZ(rot.get<float>());
        } else {
            Vector3 e;
            FieldTraits<Vector3>::Read(rot, e, r.At("rotation"));
            q = EulerDegrees(e);
        }
        t.SetLocalRotation(q);
        if (node) {
            node->hasRotation = true;
            node->localRotation = q;
        }
    }
    if (spec.contains("scale")) {
        const json& s = spec["scale"];
        if (s.is_number()) {
            t.SetLocalScale(Vector3(s.get<float>()));
        } else {
            Vector3 v(1.0f);
            FieldTraits<Vector3>::Read(s, v, r.At("scale"));
            if (s.size() == 2) v.z = 1.0f;
            t.SetLocalScale(v);
        }
    }
    if (node) {
        node->localPosition = t.localPosition();
        node->localScale = t.localScale();
    }
}

// Reads one component onto the object. While a template's form is recorded, the component's
// part notes which fields a copy carries over, which are references and which are read again.
void BindComponent(BuildContext& context, SceneObject& object, const json& spec, const FieldReader& r) {
    if (!spec.is_object()) r.Expected("a component object", spec);
    if (!spec.contains("type")) r.Fail("missing required key \"type\" of a component");
    const json& typeName = spec["type"];
    if (!typeName.is_string()) r.At("type").Expected("the name of a component type", typeName);
    const auto* type = ComponentRegistry::Get().Find(typeName.get<std::string>());
    if (!type) r.At("type").Fail("unknown component type \"" + Excerpt(typeName.get<std::string>()) + "\"");

    std::unique_ptr<Component> component = type->create();
    TemplateForm::Part* part = nullptr;
    if (context.form) {
        part = &context.form->parts.emplace_back();
        part->type = type;
    }
    const std::size_t partIndex = context.form ? context.form->parts.size() - 1 : 0;
    for (const auto& [key, value] : spec.items()) {
        if (key == "type") continue;
        if (key == "enabled") {
            bool enabled = true;
            FieldTraits<bool>::Read(value, enabled, r.At(key));
            component->SetEnabled(enabled);
            if (part) part->enabled = enabled;
            continue;
        }
        const FieldBinding* field = type->FindField(key);
        if (!field) r.At(key).Fail("unknown field \"" + Excerpt(key) + "\" of " + type->name);
        const std::size_t referencesBefore = context.references.size();
        const FieldReader at = r.At(key);
        field->read(*component, value, at);
        if (!part) continue;
        const std::size_t deferred = context.references.size() - referencesBefore;
        if (deferred == 0 && field->copy) {
            part->copied.push_back(field);
        } else if (deferred == 1 && field->bindReference) {
            context.references.back().link = static_cast<int>(context.form->links.size());
            context.form->links.push_back({partIndex, field, -1, context.references.back().path,
                                           context.references.back().wanted, at.pointer()});
        } else {
            context.form->rereads.push_back({partIndex, field, &value, at.pointer()});
        }
    }
    for (const FieldBinding& field : type->fields) {
        if (field.required && !spec.contains(field.name)) {
            r.Fail("missing required field \"" + field.name + "\" of " + type->name);
        }
        if (!field.requiredWith.empty() && spec.contains(field.requiredWith) && !spec.contains(field.name)) {
            r.Fail("missing field \"" + field.name + "\" of " + type->name + ", required with \"" +
                   field.requiredWith + "\"");
        }
    }
    component->OnAfterDeserialize();
    object.AddComponent(std::move(component));
}
}  // namespace

FieldReader FieldReader::At(std::string_view key) const { return FieldReader(context_, pointer_ + "/" + Escape(key)); }

FieldReader FieldReader::At(std::size_t index) const {
    return FieldReader(context_, pointer_ + "/" + std::to_string(index));
}

void FieldReader::Expected(std::string_view expected, const json& found) const {
    Fail("expected " + std::string(expected) + ", found " + KindOf(found));
}

void FieldReader::Fail(const std::string& message) const { throw SceneError(context_.file, pointer_, message); }

void FieldReader::DeferReference(std::string path, std::string wanted, std::function<bool(SceneObject&)> bind) const {
    context_.references.push_back({std::move(path), std::move(wanted), pointer_, context_.templateRoot, std::move(bind)});
}

const Prefab& FieldReader::FindPrefab(const std::string& name) const {
    const Prefab* prefab = context_.scene.GetPrefab(name);
    if (!prefab) Fail("reference to nothing: no template named \"" + Excerpt(name) + "\"");
    if (!context_.templateName.empty()) context_.templatesReferenced.insert(name);
    return *prefab;
}

std::filesystem::path FieldReader::AssetFile(const std::string& relative) const {
    const std::filesystem::path file = context_.assetRoot / relative;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) Fail("missing asset file \"" + Excerpt(file.string(), 200) + "\"");
    std::ifstream probe(file, std::ios::binary);
    if (!probe) Fail("unreadable asset file \"" + Excerpt(file.string(), 200) + "\"");
    return file;
}

Scene& FieldReader::scene() const { return context_.scene; }

SceneObject& BuildContext::BuildObject(const json& spec, SceneObject* parent, const std::string& pointer) {
    const FieldReader r(*this, pointer);
    if (!spec.is_object()) r.Expected("an object description", spec);
    CheckKeys(spec, {"name", "tag", "active", "position", "rotation", "scale", "components", "children"}, r,
              "an object");
    if (!spec.contains("name")) r.Fail("missing required key \"name\" of an object");
    std::string name;
    FieldTraits<std::string>::Read(spec["name"], name, r.At("name"));

    if (++objectsBuilt > kMaxObjects) {
        r.Fail("more than " + std::to_string(kMaxObjects) + " objects (expected at most that many in one " +
               (buildingTemplate ? "template)" : "scene file)"));
    }
    SceneObject& object = scene.CreateObject(name, parent);
    if (buildingTemplate && !templateRoot) templateRoot = &object;
    TemplateForm::Node* node = nullptr;
    if (form) {
        node = &form->nodes.emplace_back();
        node->name = name;
        const auto parentNode = std::find(formObjects.begin(), formObjects.end(), parent);
        node->parent = parentNode == formObjects.end() ? -1 : static_cast<int>(parentNode - formObjects.begin());
        formObjects.push_back(&object);
    }
    if (spec.contains("tag")) {
        std::string tag;
        FieldTraits<std::string>::Read(spec["tag"], tag, r.At("tag"));
        object.SetTag(std::move(tag));
    }
    if (spec.contains("active")) {
        bool active = true;
        FieldTraits<bool>::Read(spec["active"], active, r.At("active"));
        object.SetActive(active);
    }
    ReadTransform(spec, object.transform(), r, node);
    if (node) {
        node->tag = object.tag();
        node->active = object.activeSelf();
        node->firstPart = form->parts.size();
    }
    if (spec.contains("components")) {
        const json& components = spec["components"];
        if (!components.is_array()) r.At("components").Expected("an array of components", components);
        for (std::size_t i = 0; i < components.size(); ++i) {
            BindComponent(*this, object, components[i], r.At("components").At(i));
        }
    }
    if (node) node->partCount = form->parts.size() - node->firstPart;  // before children move the nodes
    if (spec.contains("children")) {
        const json& children = spec["children"];
        if (!children.is_array()) r.At("children").Expected("an array of objects", children);
        for (std::size_t i = 0; i < children.size(); ++i) {
            BuildObject(children[i], &object, r.At("children").At(i).pointer());
        }
    }
    return object;
}

void BuildContext::ResolveReferences() {
    for (PendingReference& ref : references) {
        SceneObject* target = nullptr;
        if (ref.path == "~" || ref.path.starts_with("~/")) {
            if (!ref.templateRoot) {
                throw SceneError(file, ref.pointer, "reference to nothing: \"~\" paths are only for templates");
            }
            Transform* found = ref.path == "~" ? &ref.templateRoot->transform()
                                               : ref.templateRoot->transform().Find(std::string_view(ref.path).substr(2));
            target = found ? &found->sceneObject() : nullptr;
        } else {
            target = scene.Find(ref.path);
        }
        if (!target) {
            throw SceneError(file, ref.pointer,
                             "reference to nothing: no object at \"" + Excerpt(ref.path) + "\"" +
                                 (ref.templateRoot && !ref.path.starts_with("~")
                                      ? " (inside a template, name its own objects by \"~/\" paths)"
                                      : ""));
        }
        if (!ref.bind(*target)) {
            throw SceneError(file, ref.pointer,
                             "reference to nothing: \"" + Excerpt(ref.path) + "\" has no " + ref.wanted);
        }
        if (form && ref.link >= 0 && ref.path.starts_with("~")) {
            const auto node = std::find(formObjects.begin(), formObjects.end(), target);
            form->links[static_cast<std::size_t>(ref.link)].node = static_cast<int>(node - formObjects.begin());
        }
    }
    references.clear();
}

SceneObject& Prefab::Build(Scene& scene, SceneObject* parent, std::set<std::string>* templatesReferenced) {
    form_.reset();
    auto form = std::make_unique<TemplateForm>();
    BuildContext context(scene, file_, assetRoot_, true);
    context.templateName = name_;
    context.form = form.get();
    SceneObject& root = context.BuildObject(spec_, parent, "/templates/" + Escape(name_));
    context.ResolveReferences();
    // The masters: fresh components holding what the file gave the copied fields.
    for (std::size_t n = 0; n < form->nodes.size(); ++n) {
        const TemplateForm::Node& node = form->nodes[n];
        const auto& built = context.formObjects[n]->components();
        for (std::size_t i = 0; i < node.partCount; ++i) {
            TemplateForm::Part& part = form->parts[node.firstPart + i];
            part.master = part.type->create();
            for (const FieldBinding* field : part.copied) field->copy(*part.master, *built[i]);
        }
    }
    cloned_.reserve(form->nodes.size());
    clonedComponents_.reserve(form->parts.size());
    form_ = std::move(form);
    if (templatesReferenced) *templatesReferenced = std::move(context.templatesReferenced);
    return root;
}

namespace {

// A template that clones itself, directly or through others, multiplies without end: the
// load refuses it, naming the first template of such a cycle.
void CheckTemplatesDoNotSpawnThemselves(const std::map<std::string, std::set<std::string>>& uses,
                                        const std::string& file) {
    enum class Mark { Unseen, Open, Done };
    std::map<std::string, Mark> marks;
    std::function<void(const std::string&, std::vector<std::string>&)> visit =
        [&](const std::string& name, std::vector<std::string>& chain) {
            Mark& mark = marks[name];
            if (mark == Mark::Done) return;
            if (mark == Mark::Open) {
                std::string cycle;
                for (auto it = std::find(chain.begin(), chain.end(), name); it != chain.end(); ++it) {
                    cycle += "\"" + Excerpt(*it) + "\" -> ";
                }
                throw SceneError(file, "/templates/" + Escape(name),
                                 "a template that spawns itself (" + cycle + "\"" + Excerpt(name) +
                                     "\"); expected templates that clone only other templates");
            }
            mark = Mark::Open;
            chain.push_back(name);
            if (const auto found = uses.find(name); found != uses.end()) {
                for (const std::string& used : found->second) visit(used, chain);
            }
            chain.pop_back();
            marks[name] = Mark::Done;
        };
    for (const auto& [name, used] : uses) {
        std::vector<std::string> chain;
        visit(name, chain);
    }
}

}  // namespace

std::string SceneLoader::Read(const std::filesystem::path& file) {
    const FileText read = ReadRegularFile(file, kMaxFileBytes);
    if (read.absent) throw SceneError(file.string(), "", "cannot read the scene file");
    if (!read.problem.empty()) throw SceneError(file.string(), "", "cannot read the scene file: " + read.problem);
    return read.text;
}

std::filesystem::path SceneLoader::AssetRootOf(const std::filesystem::path& file) {
    // Assets sit in the parent of the scene's folder, wherever the path was given from.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    const std::filesystem::path folder = (error ? file : absolute).parent_path();
    return folder.has_parent_path() ? folder.parent_path() : folder;
}

void SceneLoader::Load(Scene& scene, const std::filesystem::path& file) {
    Bind(scene, Read(file), file.string(), AssetRootOf(file), true);
}

void SceneLoader::Check(const std::filesystem::path& file) {
    const std::string text = Read(file);
    Scene scratch;
    Bind(scratch, text, file.string(), AssetRootOf(file), false);
}

void SceneLoader::LoadText(Scene& scene, const std::string& text, const std::string& fileLabel,
                           const std::filesystem::path& assetRoot) {
    Bind(scene, text, fileLabel, assetRoot, true);
}

void SceneLoader::Bind(Scene& scene, const std::string& text, const std::string& fileLabel,
                       const std::filesystem::path& assetRoot, bool commit) {
    const Scene::CurrentScope current(scene);
    if (const std::size_t deep = TooDeepAt(text); deep != std::string::npos) {
        throw SceneError(fileLabel, "", "values nested too deep at " + LineAndColumn(text, deep) + " (expected at most " +
                                            std::to_string(kMaxNesting) + " levels of arrays and objects)");
    }
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& e) {
        throw SceneError(fileLabel, "", "malformed JSON at " + LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0));
    } catch (const json::exception& e) {  // a number beyond a double, say
        throw SceneError(fileLabel, "", "unusable JSON: " + Excerpt(e.what(), 120));
    }
    CheckTextLengths(document, nullptr, fileLabel);
    BuildContext context(scene, fileLabel, assetRoot, false);
    const FieldReader root(context, "");
    if (!document.is_object()) root.Expected("a scene object", document);
    CheckKeys(document, {"physics", "objects", "templates"}, root, "a scene");
    if (!document.contains("objects")) root.Fail("missing required section \"objects\"");
    scene.SetSourceFile(fileLabel);
    std::vector<Prefab*> prefabs;

    if (document.contains("physics")) {
        const json& physics = document["physics"];
        const FieldReader r = root.At("physics");
        if (!physics.is_object()) r.Expected("an object", physics);
        CheckKeys(physics, {"gravity", "step"}, r, "the physics section");
        if (physics.contains("gravity")) FieldTraits<Vector2>::Read(physics["gravity"], scene.physicsSettings().gravity, r.At("gravity"));
        if (physics.contains("step")) {
            float step = 0.02f;
            FieldTraits<float>::Read(physics["step"], step, r.At("step"));
            if (!(step >= kMinPhysicsStep && step <= kMaxPhysicsStep)) {
                r.At("step").Fail(fmt::format("expected a number of seconds from {} to {}", kMinPhysicsStep,
                                              kMaxPhysicsStep));
            }
            scene.clock().setFixedStep(step);
        }
    }
    if (document.contains("templates")) {
        const json& templates = document["templates"];
        if (!templates.is_object()) root.At("templates").Expected("an object of named templates", templates);
        for (const auto& [name, spec] : templates.items()) {
            auto prefab = std::make_unique<Prefab>(name, spec, fileLabel, assetRoot);
            prefabs.push_back(prefab.get());
            scene.AddPrefab(std::move(prefab));
        }
    }

    const json& objects = document["objects"];
    if (!objects.is_array()) root.At("objects").Expected("an array of objects", objects);
    scene.BeginConstruction();
    try {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            context.BuildObject(objects[i], nullptr, "/objects/" + std::to_string(i));
        }
        context.ResolveReferences();
        // Every template is built once and thrown away, so a bad one stops the load now rather
        // than the first clone later. It is built under a stand-in parent, as a clone is built
        // under its spawner, so that a path that only works at the scene's root fails here.
        const std::size_t mark = scene.constructionMark();
        if (document.contains("templates")) {
            SceneObject& standIn = scene.CreateObject("");
            std::map<std::string, std::set<std::string>> uses;
            for (Prefab* prefab : prefabs) prefab->Build(scene, &standIn, &uses[prefab->name()]);
            CheckTemplatesDoNotSpawnThemselves(uses, fileLabel);
        }
        scene.DiscardConstructed(commit ? mark : 0);
    } catch (...) {
        scene.DiscardConstructed(0);
        scene.CommitConstruction();
        throw;
    }
    scene.CommitConstruction();
}

}  // namespace engine
