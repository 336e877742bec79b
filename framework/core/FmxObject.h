#pragma once

#include <QString>
#include <QVarLengthArray>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A float property of an object that animations can find by name ("Position.Y").
struct TFloatProperty {
    std::function<float()> get;
    std::function<void(float)> set;
};

// Base of every framework object. Ownership and scene placement are kept apart:
// the owner destroys the object, the parent is where it hangs in the scene. A
// character's spin, for example, is owned by the cell but hangs under the character.
//
// Destroying an object destroys what it owns (last created first), lets go of
// children it does not own, and leaves its parent and owner; nothing is freed twice.
class TFmxObject {
public:
    explicit TFmxObject(TFmxObject* owner = nullptr);
    virtual ~TFmxObject();

    TFmxObject(const TFmxObject&) = delete;
    TFmxObject& operator=(const TFmxObject&) = delete;

    TFmxObject* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TFmxObject* Components(int index) const { return components_.at(index); }
    void DestroyComponents();

    TFmxObject* Parent() const { return parent_; }
    void SetParent(TFmxObject* parent);
    int ChildrenCount() const { return static_cast<int>(children_.size()); }
    TFmxObject* Children(int index) const { return children_.at(index); }

    // True when the object hangs, through its parents, under a live window.
    virtual bool IsRooted() const { return parent_ != nullptr && parent_->IsRooted(); }

    // Something visible at or below this object changed: the nearest object above that
    // draws the scene (a viewport) hears of it through SceneChanged.
    void Changed();

    // The float property of this name, for animations; none by default.
    virtual std::optional<TFloatProperty> FindFloatProperty(const QString& name);

    // Objects alive in the process, for leak checks in long runs.
    static long LiveCount();

    // A token that expires when this object is destroyed (see TWeak).
    std::weak_ptr<void> AliveToken() const;

protected:
    // Called after the parent changed, also when a destroyed parent let go of it.
    virtual void ParentChanged() {}
    // For objects that draw what hangs below them: from now on Changed() at or below
    // this object ends here, in SceneChanged().
    void ReceiveSceneChanges();
    virtual void SceneChanged() {}

private:
    void DetachFromParent();
    void UpdateSceneReceiver();

    // Most objects own and hold a handful of others at most (a cell: its character and
    // spins), so a few fit inline and building a grid allocates no lists.
    using List = QVarLengthArray<TFmxObject*, 4>;

    TFmxObject* owner_ = nullptr;
    List components_;
    TFmxObject* parent_ = nullptr;
    List children_;
    bool receivesSceneChanges_ = false;
    // The nearest object above that receives scene changes, kept as parents change so
    // that Changed() costs no walk up the tree.
    TFmxObject* sceneReceiver_ = nullptr;
    bool destroying_ = false;
    mutable std::shared_ptr<void> alive_;
};

// A reference that reads as null once its object is destroyed.
template <class T>
class TWeak {
public:
    TWeak() = default;
    TWeak(T* object) : object_(object) {
        if (object != nullptr) token_ = object->AliveToken();
    }
    T* get() const { return token_.expired() ? nullptr : object_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* object_ = nullptr;
    std::weak_ptr<void> token_;
};
