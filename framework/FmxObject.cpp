/*
 * Keeps two separate links between objects: an owner deletes its components, while a parent merely
 * lists its children. Both lists hold raw pointers, so an object takes itself out of them as it
 * dies. A change to the tree climbs from parent to parent through Changed, and the object that
 * moved is told through ParentChanged.
 */
#include "framework/FmxObject.h"

#include <algorithm>

namespace {
long liveObjects = 0;

void Erase(std::vector<TFmxObject*>& list, TFmxObject* object) {
    auto it = std::find(list.begin(), list.end(), object);
    if (it != list.end()) list.erase(it);
}
}  // namespace

TFmxObject::TFmxObject(TFmxObject* owner) : owner_(owner), alive_(std::make_shared<char>(0)) {
    if (owner_ != nullptr) owner_->components_.push_back(this);
    ++liveObjects;
}

TFmxObject::~TFmxObject() {
    // Released before anything else, so that a weak pointer to it has already expired when the
    // teardown calls into other objects.
    alive_.reset();
    DestroyComponents();
    // Children owned elsewhere survive us; they simply no longer hang anywhere.
    while (!children_.empty()) {
        TFmxObject* child = children_.back();
        children_.pop_back();
        child->parent_ = nullptr;
        child->ParentChanged();
    }
    DetachFromParent();
    if (owner_ != nullptr) Erase(owner_->components_, this);
    --liveObjects;
}

void TFmxObject::DestroyComponents() {
    // Each component removes itself from the list in its destructor.
    while (!components_.empty()) delete components_.back();
}

void TFmxObject::SetParent(TFmxObject* parent) {
    // Passing a descendant breaks the tree: Changed would then climb in a circle.
    if (parent == parent_ || parent == this) return;
    DetachFromParent();
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
        parent_->Changed();
    }
    ParentChanged();
}

void TFmxObject::DetachFromParent() {
    if (parent_ == nullptr) return;
    TFmxObject* old = parent_;
    Erase(old->children_, this);
    parent_ = nullptr;
    old->Changed();
}

void TFmxObject::Changed() {
    if (parent_ != nullptr) parent_->Changed();
}

std::optional<TFloatProperty> TFmxObject::FindFloatProperty(const QString&) { return std::nullopt; }

long TFmxObject::LiveCount() { return liveObjects; }
