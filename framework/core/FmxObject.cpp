#include "framework/core/FmxObject.h"

#include <algorithm>
#include <iterator>

namespace {
long liveObjects = 0;

// Searched from the end: objects go last-created first, so the one leaving is
// nearly always the last in its list.
template <class List>
void Erase(List& list, TFmxObject* object) {
    auto it = std::find(list.rbegin(), list.rend(), object);
    if (it != list.rend()) list.erase(std::next(it).base());
}
}  // namespace

TFmxObject::TFmxObject(TFmxObject* owner) : owner_(owner) {
    if (owner_ != nullptr) owner_->components_.append(this);
    ++liveObjects;
}

TFmxObject::~TFmxObject() {
    destroying_ = true;
    alive_.reset();
    DestroyComponents();
    // Children owned elsewhere survive us; they simply no longer hang anywhere.
    while (!children_.empty()) {
        TFmxObject* child = children_.back();
        children_.removeLast();
        child->parent_ = nullptr;
        child->UpdateSceneReceiver();
        child->ParentChanged();
    }
    DetachFromParent();
    if (owner_ != nullptr) Erase(owner_->components_, this);
    --liveObjects;
}

void TFmxObject::DestroyComponents() {
    while (!components_.empty()) {
        TFmxObject* component = components_.back();
        components_.removeLast();
        component->owner_ = nullptr;  // already off the list
        delete component;
    }
}

void TFmxObject::SetParent(TFmxObject* parent) {
    if (parent == parent_ || parent == this) return;
    DetachFromParent();
    parent_ = parent;
    UpdateSceneReceiver();
    if (parent_ != nullptr) {
        parent_->children_.append(this);
        parent_->Changed();
    }
    ParentChanged();
}

void TFmxObject::DetachFromParent() {
    if (parent_ == nullptr) return;
    TFmxObject* old = parent_;
    Erase(old->children_, this);
    parent_ = nullptr;
    UpdateSceneReceiver();
    // A parent on its way out tells its own parent once, for the whole subtree.
    if (!old->destroying_) old->Changed();
}

void TFmxObject::ReceiveSceneChanges() {
    receivesSceneChanges_ = true;
    for (TFmxObject* child : children_) child->UpdateSceneReceiver();
}

void TFmxObject::UpdateSceneReceiver() {
    TFmxObject* receiver = nullptr;
    if (parent_ != nullptr) receiver = parent_->receivesSceneChanges_ ? parent_ : parent_->sceneReceiver_;
    if (receiver == sceneReceiver_) return;
    sceneReceiver_ = receiver;
    for (TFmxObject* child : children_) child->UpdateSceneReceiver();
}

void TFmxObject::Changed() {
    if (receivesSceneChanges_) {
        SceneChanged();
    } else if (sceneReceiver_ != nullptr) {
        sceneReceiver_->SceneChanged();
    }
}

std::optional<TFloatProperty> TFmxObject::FindFloatProperty(const QString&) { return std::nullopt; }

long TFmxObject::LiveCount() { return liveObjects; }

std::weak_ptr<void> TFmxObject::AliveToken() const {
    // Made on first demand: most objects are never watched.
    if (!alive_) alive_ = std::make_shared<char>(0);
    return alive_;
}
