/*
 * Copies a tree of game objects in passes: the objects, then their tags, transforms and active
 * flags, then empty components, and last the components' contents. A shared table keyed by exact
 * type supplies the create and fill steps, and CloneMap translates pointers from the original tree
 * to the new one.
 */
#include "engine/object/clone.h"

#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/services/log.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

std::map<std::type_index, Copier>& copiers();

void registerWidgets(std::map<std::type_index, Copier>& table) {
    // Wraps a typed fill in the untyped Copier. The static casts rely on the table being looked up
    // by the source's exact type and on create adding that same T.
    auto add = [&table]<class T>(std::function<void(const T&, T&, const CloneMap&)> fill) {
        Copier c;
        c.create = [](GameObject& to) -> Component* { return to.addComponent<T>(); };
        c.fill = [fill](const Component& from, Component& to, const CloneMap& map) {
            fill(static_cast<const T&>(from), static_cast<T&>(to), map);
        };
        table.emplace(std::type_index(typeid(T)), std::move(c));
    };
    add.template operator()<RectTransform>(
        [](const RectTransform& a, RectTransform& b, const CloneMap&) {
            b.anchorMin = a.anchorMin;
            b.anchorMax = a.anchorMax;
            b.pivot = a.pivot;
            b.anchoredPosition = a.anchoredPosition;
            b.size = a.size;
        });
    add.template operator()<Text>([](const Text& a, Text& b, const CloneMap&) {
        b.text = a.text;
        b.fontSize = a.fontSize;
        b.color = a.color;
        b.oneLine = a.oneLine;
    });
    add.template operator()<Image>([](const Image& a, Image& b, const CloneMap&) {
        b.sprite = a.sprite;
        b.color = a.color;
        b.alpha = a.alpha;
        b.setFillAmount(a.fillAmount());
    });
    // Click handlers are code, not scene data: a copied button starts with none.
    add.template operator()<Button>(
        [](const Button& a, Button& b, const CloneMap&) {
            b.interactable = a.interactable;
            b.option = a.option;
        });
}

// Built on first use, so a copier registered during static initialisation elsewhere still finds
// the widgets' entries in place. The local map is passed to registerWidgets because calling
// copiers() from there would re-enter the static's own initialisation.
std::map<std::type_index, Copier>& copiers() {
    static std::map<std::type_index, Copier> table = [] {
        std::map<std::type_index, Copier> t;
        registerWidgets(t);
        return t;
    }();
    return table;
}

// Parents come before their children and the original lands at index 0; instantiate depends on
// both.
void collect(const GameObject& o, std::vector<const GameObject*>& out) {
    out.push_back(&o);
    for (auto* t : o.transform().children()) collect(t->gameObject(), out);
}

}  // namespace

GameObject* CloneMap::operator()(GameObject* o) const {
    auto it = copies_.find(o);
    // Null is not a key in the map, so a null o comes back as null.
    return it == copies_.end() ? o : it->second;
}

void registerCopier(std::type_index type, Copier copier) {
    // Assignment replaces an earlier copier for the same type, including a widget's.
    copiers()[type] = std::move(copier);
}

GameObject* instantiate(const GameObject& original, GameObject* parent) {
    Engine& engine = Engine::current();
    std::vector<const GameObject*> tree;
    collect(original, tree);

    CloneMap map;
    // The root stays hidden while it is built, so nothing wakes half made.
    GameObject* root = engine.create(original.name, parent);
    root->setActive(false);
    map.copies_[&original] = root;
    for (std::size_t i = 1; i < tree.size(); ++i) {
        const GameObject* from = tree[i];
        // The parent was copied in an earlier round, so map gives its copy, not the original.
        GameObject* to = engine.create(from->name, map(from->parent()));
        map.copies_[from] = to;
    }
    for (const GameObject* from : tree) {
        GameObject* to = map.copies_[from];
        to->tag = from->tag;
        to->transform().setLocalPosition(from->transform().localPosition());
        to->transform().setLocalRotation(from->transform().localRotation());
        to->transform().setLocalScale(from->transform().localScale());
        // The root's own flag is applied last, after the fills.
        if (to != root) to->setActive(from->activeSelf());
    }

    std::vector<std::pair<const Component*, Component*>> made;
    std::set<std::string> missing;
    for (const GameObject* from : tree) {
        GameObject* to = map.copies_[from];
        for (auto& c : from->components()) {
            const Component& component = *c;
            // The reference makes typeid give the dynamic type, so a class derived from a
            // registered one needs a copier of its own.
            auto it = copiers().find(std::type_index(typeid(component)));
            if (it == copiers().end()) {
                // A set, so a class missing on five objects is reported once.
                missing.insert(std::string(c->className()));
                continue;
            }
            Component* copy = it->second.create(*to);
            copy->setEnabled(c->enabled());
            made.emplace_back(c.get(), copy);
        }
    }
    // A fill may ask map for a component on a later object, and would get null if that copy did
    // not exist yet.
    for (auto& [from, to] : made) copiers()[std::type_index(typeid(*from))].fill(*from, *to, map);
    for (auto& name : missing)
        Log::error("instantiate: " + name + " cannot be copied; left out of " + original.name);

    root->setActive(original.activeSelf());
    return root;
}

}  // namespace engine
