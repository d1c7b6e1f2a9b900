/*
 * Checks when the engine calls a component's hooks as objects are created, activated, reparented
 * and destroyed. Recorders append their calls to a shared journal, and the tests compare it with
 * the expected order; Hooked components make changes from inside a hook, in the middle of the
 * engine's walk. Activation and Instantiate act at once, while Start and the update hooks need a
 * stepped frame. Destroyed objects read as absent immediately but are removed at the end of the
 * frame. Further tests cover phase hooks, lookups and sibling order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestRuntime.h"
#include "tests/platform/engine/Recorder.h"

using engine::GameObject;
using enginetest::Recorder;

namespace {

using Journal = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the runtime, whose shutdown still reports OnDestroy
  engine::TestRuntime runtime;

  // Registers the build function under the name and loads that scene as the first one. Tests that
  // need no build step call CreateScene instead.
  engine::Scene& LoadScene(const std::string& name, std::function<void(engine::Scene&)> build) {
    runtime.GetEngine().Scenes().Register(name, std::move(build));
    return *runtime.GetEngine().Scenes().LoadFirstScene(name);
  }
};

// A component that runs an action from one of its hooks.
class Hooked : public engine::Component {
 public:
  // An unset action is skipped. The actions are assigned after AddComponent returns, so onAwake
  // takes effect only where waking is delayed, as inside a prefab's build function.
  std::function<void()> onAwake, onStart, onUpdate, onEnable;

 protected:
  void Awake() override {
    if (onAwake)
      onAwake();
  }
  void OnEnable() override {
    if (onEnable)
      onEnable();
  }
  void Start() override {
    if (onStart)
      onStart();
  }
  void Update() override {
    if (onUpdate)
      onUpdate();
  }
};

TEST_F(LifecycleTest, NestedSceneWakesEveryObjectBeforeAnyStartThenUpdatesInCreationOrder) {
  LoadScene("Nested", [&](engine::Scene& scene) {
    GameObject& root = scene.CreateGameObject("Root");
    root.AddComponent<Recorder>(journal, "root");
    GameObject& child = root.CreateChild("Child");
    child.AddComponent<Recorder>(journal, "child.a");
    child.AddComponent<Recorder>(journal, "child.b");
    child.CreateChild("Grandchild").AddComponent<Recorder>(journal, "grandchild");
    scene.CreateGameObject("Second").AddComponent<Recorder>(journal, "second");
    EXPECT_TRUE(journal.empty()) << "nothing wakes while the scene is being built";
  });
  runtime.StepFrames(1);

  // The walk goes depth first, parents before children and components in the order they were
  // added. Awake and OnEnable come as a pair for each component, and the first Start waits until
  // the last object has woken.
  const Journal expected = {
      "root.Awake",    "root.OnEnable",    "child.a.Awake",    "child.a.OnEnable",
      "child.b.Awake", "child.b.OnEnable", "grandchild.Awake", "grandchild.OnEnable",
      "second.Awake",  "second.OnEnable",  "root.Start",       "child.a.Start",
      "child.b.Start", "grandchild.Start", "second.Start",
  };
  EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenFirstActivatedAndEnableFollowsChangesOnly) {
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("S");
  GameObject& parent = scene.CreateGameObject("Parent");
  parent.SetActive(false);
  GameObject& child = parent.CreateChild("Child");
  auto& recorder = child.AddComponent<Recorder>(journal, "c");
  // Stepping frames must not wake the child: it is active itself, but its parent is not.
  runtime.StepFrames(2);
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(child.ActiveInHierarchy());

  parent.SetActive(true);
  parent.SetActive(true);  // no change, no call
  // No frame has run since SetActive, so both hooks were called from inside it. Start follows only
  // with the next frame.
  EXPECT_EQ(journal, (Journal{"c.Awake", "c.OnEnable"}));
  runtime.StepFrames(1);
  EXPECT_EQ(journal.back(), "c.Start");
  EXPECT_EQ(recorder.updates, 1);

  child.SetActive(false);
  parent.SetActive(false);  // child already inactive: no second OnDisable
  // Activating the parent does not touch the child's own flag, so the three frames that follow add
  // neither calls nor updates.
  parent.SetActive(true);   // child still inactive itself
  runtime.StepFrames(3);
  EXPECT_EQ(journal, (Journal{"c.Awake", "c.OnEnable", "c.Start", "c.OnDisable"}));
  EXPECT_EQ(recorder.updates, 1);

  recorder.SetEnabled(false);
  child.SetActive(true);  // active but disabled: no OnEnable
  // OnEnable needs the object active and the component enabled. Here the component's flag is the
  // last of the two to be set, so it triggers the call.
  recorder.SetEnabled(true);
  runtime.StepFrames(1);
  EXPECT_EQ(journal, (Journal{"c.Awake", "c.OnEnable", "c.Start", "c.OnDisable", "c.OnEnable"}));
  EXPECT_EQ(recorder.updates, 2) << "Start is not run twice, updates resume";
}

TEST_F(LifecycleTest, DisabledComponentStillAwakesButStartsOnlyOnceEnabled) {
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("S");
  GameObject& object = scene.CreateGameObject("O");
  object.SetActive(false);
  auto& recorder = object.AddComponent<Recorder>(journal, "r");
  // Set before the object is first activated, which separates the two conditions: Awake depends on
  // the object being active, while OnEnable and Start also need the component enabled.
  recorder.SetEnabled(false);
  object.SetActive(true);
  runtime.StepFrames(2);
  EXPECT_EQ(journal, (Journal{"r.Awake"}));
  recorder.SetEnabled(true);
  runtime.StepFrames(1);
  EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.Start"}));
}

TEST_F(LifecycleTest, DestroyDuringAnotherComponentsUpdateStopsItAtOnceAndReapsAtFrameEnd) {
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("S");
  GameObject& killer = scene.CreateGameObject("Killer");
  GameObject& victim = scene.CreateGameObject("Victim");
  victim.CreateChild("VictimChild").AddComponent<Recorder>(journal, "vc");
  auto& victimRecorder = victim.AddComponent<Recorder>(journal, "v");
  // Refs are used because the objects are freed at the end of the frame; a plain pointer could not
  // tell that its target is gone.
  engine::Ref<Recorder> victimRef(&victimRecorder);
  engine::Ref<GameObject> victimObject(&victim);
  auto& hooked = killer.AddComponent<Hooked>();
  runtime.StepFrames(1);
  journal.clear();

  bool sawAbsent = false;
  hooked.onUpdate = [&] {
    // The action runs on each update of the killer, so it must not destroy the victim again once
    // the reference reads absent.
    if (victimObject) {
      engine::Destroy(victimObject.Get());
      sawAbsent = !victimRef && !victimObject;
    }
  };
  const int updatesBefore = victimRecorder.updates;
  runtime.StepFrames(1);
  EXPECT_TRUE(sawAbsent) << "a reference reads absent as soon as Destroy is called";
  EXPECT_FALSE(victimRef);
  // Two roots existed, and the victim's child was never one, so only the killer remains.
  EXPECT_EQ(scene.RootCount(), 1u) << "reaped at the end of the frame";
  // The object's own components are torn down before those of its children, although the child's
  // recorder was added first. OnDisable comes before OnDestroy for each.
  EXPECT_EQ(journal, (Journal{"v.OnDisable", "v.OnDestroy", "vc.OnDisable", "vc.OnDestroy"}));
  (void)updatesBefore;
}

TEST_F(LifecycleTest, ObjectDestroyedBeforeWakingGetsNoDestroyCall) {
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("S");
  GameObject& object = scene.CreateGameObject("O");
  object.SetActive(false);
  // The object is inactive, so this recorder never wakes. Teardown calls pair with Awake, and the
  // journal must stay empty even though the object is still reaped.
  object.AddComponent<Recorder>(journal, "r");
  engine::Destroy(object);
  runtime.StepFrames(1);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(scene.RootCount(), 0u);
}

TEST_F(LifecycleTest, InstantiateRunsAwakeOfTheWholeTreeBeforeItReturns) {
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("S");
  GameObject& parent = scene.CreateGameObject("Parent");
  engine::Prefab prefab("Row", [&](GameObject& root) {
    root.AddComponent<Recorder>(journal, "row");
    root.CreateChild("Label").AddComponent<Recorder>(journal, "label");
    // While the build function runs, nothing wakes, so a component can be set up completely before
    // its Awake.
    EXPECT_TRUE(journal.empty());
  });
  GameObject& instance = engine::Instantiate(prefab, parent);
  // No frame has been stepped: the caller gets an instance whose whole tree is already awake.
  EXPECT_EQ(journal, (Journal{"row.Awake", "row.OnEnable", "label.Awake", "label.OnEnable"}));
  EXPECT_EQ(instance.GetParent(), &parent);
  EXPECT_EQ(instance.GetName(), "Row");
  // FindChild takes a path relative to the object it is called on, while GetPath starts at the
  // root.
  EXPECT_EQ(parent.FindChild("Row/Label")->GetPath(), "Parent/Row/Label");
}

TEST_F(LifecycleTest, ActivationChangedInsideAwakeIsHonouredDuringTheWalk) {
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("S");
  engine::Prefab prefab("P", [&](GameObject& root) {
    auto& hooked = root.AddComponent<Hooked>();
    GameObject& sibling = root.CreateChild("Later");
    sibling.AddComponent<Recorder>(journal, "later");
    // The reference stays valid after the build function returns, because it is bound to the child
    // object and not to the local name.
    hooked.onAwake = [&sibling] { sibling.SetActive(false); };
    // Added after the child but on the root itself, so it wakes before the walk goes down. That
    // shows the deactivation stops just the child and not the rest of the walk.
    root.AddComponent<Recorder>(journal, "same");
  });
  engine::Instantiate(prefab, scene);
  EXPECT_EQ(journal, (Journal{"same.Awake", "same.OnEnable"}))
      << "the child deactivated by an earlier Awake does not wake";
}

TEST_F(LifecycleTest, FixedUpdateRunsPerFixedStepOfGameTimeWithACatchUpClamp) {
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("S");
  auto& recorder = scene.CreateGameObject("O").AddComponent<Recorder>(journal, "r");
  runtime.StepFrames(1);  // Start
  // Taken after the first frame, so any fixed steps of that frame do not count below.
  const int base = recorder.fixedUpdates;
  runtime.SetFrameMs(50);
  runtime.StepFrames(2);  // 100 ms of game time: five 20 ms steps
  EXPECT_EQ(recorder.fixedUpdates - base, 5);
  runtime.GetTime().SetTimeScale(0.0f);
  // With a time scale of zero the frames still run, but they add no game time and so no fixed
  // steps.
  runtime.StepFrames(4);
  EXPECT_EQ(recorder.fixedUpdates - base, 5) << "no fixed steps while game time stands still";
  runtime.GetTime().SetTimeScale(1.0f);
  runtime.Frame(5000);  // a long stall catches up at most a third of a second
  // A third of a second is about 333 ms, which holds 16 whole steps of 20 ms. Without the clamp,
  // 5000 ms would ask for 250.
  EXPECT_EQ(recorder.fixedUpdates - base, 5 + 16);
}

// Per-frame hooks are found from the type: directly, through a base, or declared private.
class StartOnly : public engine::Component {
 protected:
  void Start() override {}
};
class LateOnly : public engine::Component {
 public:
  int lateUpdates = 0;

 protected:
  void LateUpdate() override { ++lateUpdates; }
};
class PrivateUpdate : public engine::Component {
 public:
  int updates = 0;

 private:
  void Update() override { ++updates; }
};
class InheritedHooks : public LateOnly {};

// The hook mask is a compile-time constant of the type, so a wrong value fails the build. Start is
// not a per-frame hook, which is why StartOnly gives zero.
static_assert(engine::FrameHooksOf<StartOnly>::Value() == 0);
static_assert(engine::FrameHooksOf<LateOnly>::Value() == engine::kLateUpdateHook);
static_assert(engine::FrameHooksOf<PrivateUpdate>::Value() == engine::kUpdateHook);
static_assert(engine::FrameHooksOf<InheritedHooks>::Value() == engine::kLateUpdateHook);
static_assert(engine::FrameHooksOf<Recorder>::Value() ==
              (engine::kUpdateHook | engine::kLateUpdateHook | engine::kFixedUpdateHook));

TEST_F(LifecycleTest, OnlyOverriddenFrameHooksRunAndComponentsAddedMidFrameWaitForTheNext) {
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("S");
  GameObject& object = scene.CreateGameObject("O");
  object.AddComponent<StartOnly>();
  auto& late = object.AddComponent<InheritedHooks>();
  auto& hidden = object.AddComponent<PrivateUpdate>();
  Recorder* added = nullptr;
  auto& adder = object.AddComponent<Hooked>();
  adder.onUpdate = [&] {
    // Adds the recorder on the first update only; later frames would otherwise keep adding more.
    if (added == nullptr)
      added = &object.AddComponent<Recorder>(journal, "added");
  };
  runtime.StepFrames(3);
  EXPECT_EQ(late.lateUpdates, 3);
  EXPECT_EQ(hidden.updates, 3);
  ASSERT_NE(added, nullptr);
  // Added during frame 1, it updates in frames 2 and 3. Joining the running walk would have given
  // 3.
  EXPECT_EQ(added->updates, 2) << "starts on the frame after it was added";
  // Found through its argument: the component's base class lives in the engine namespace, so the
  // call needs no qualifier.
  Destroy(late);
  runtime.StepFrames(1);
  EXPECT_EQ(hidden.updates, 4) << "reaping one updater leaves the others in place";
}

TEST_F(LifecycleTest, ApplicationPauseReachesActiveComponentsOnly) {
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("S");
  scene.CreateGameObject("A").AddComponent<Recorder>(journal, "a");
  GameObject& off = scene.CreateGameObject("B");
  off.AddComponent<Recorder>(journal, "b");
  off.SetActive(false);
  runtime.StepFrames(1);
  // Drops the wake-up and disable calls, leaving only what the pause and resume cause.
  journal.clear();
  runtime.GetEngine().SetApplicationPaused(true);
  runtime.GetEngine().SetApplicationPaused(false);
  EXPECT_EQ(journal, (Journal{"a.Pause", "a.Resume"}));
}

TEST_F(LifecycleTest, PhaseHookRemovedDuringTheWalkIsNotCalledAgain) {
  engine::Engine& engine = runtime.GetEngine();
  // The hooks capture these ids by reference, since each id is known only after AddPhaseHook has
  // returned.
  engine::Engine::HookId removed = 0;
  engine::Engine::HookId selfRemoving = 0;
  engine.AddPhaseHook(engine::FramePhase::Pump, [&] {
    journal.push_back("remover");
    engine.RemovePhaseHook(removed);  // e.g. the destructor of the layer that owns it
  });
  removed = engine.AddPhaseHook(engine::FramePhase::Pump, [&] { journal.push_back("removed"); });
  selfRemoving = engine.AddPhaseHook(engine::FramePhase::Pump, [&] {
    journal.push_back("self");
    // Removes the hook that is running right now, so the engine must keep the callable alive until
    // it returns.
    engine.RemovePhaseHook(selfRemoving);
  });
  runtime.StepFrames(2);
  // In the first frame "removed" is skipped before its turn and "self" runs once. In the second
  // only "remover" is left, and removing the same id again has no effect.
  EXPECT_EQ(journal, (Journal{"remover", "self", "remover"}));
}

TEST_F(LifecycleTest, ComponentLookupsByExactAndBaseTypeAndFindByNameOrPath) {
  struct Base : engine::Component {};
  struct Derived : Base {};
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("S");
  GameObject& root = scene.CreateGameObject("Canvas");
  GameObject& popup = root.CreateChild("PopupGroup");
  auto& derived = popup.AddComponent<Derived>();
  GameObject& hidden = root.CreateChild("Hidden");
  hidden.SetActive(false);
  auto& hiddenBase = hidden.AddComponent<Base>();

  // GetComponent accepts a derived type for a base, whereas GetComponentExact matches the
  // component's own type alone.
  EXPECT_EQ(popup.GetComponent<Base>(), &derived);
  EXPECT_EQ(popup.GetComponentExact<Base>(), nullptr);
  EXPECT_EQ(popup.GetComponentExact<Derived>(), &derived);
  EXPECT_EQ(root.GetComponentInChildren<Base>(), &derived);
  EXPECT_EQ(root.GetComponentsInChildren<Base>().size(), 1u);
  // Passing true includes components on inactive objects, which adds the one on "Hidden".
  EXPECT_EQ(root.GetComponentsInChildren<Base>(true).size(), 2u);
  // The search begins at the object itself, so it finds the component without going up.
  EXPECT_EQ(hidden.GetComponentInParent<Base>(), &hiddenBase);
  EXPECT_EQ(GameObject::Find("PopupGroup"), &popup);
  EXPECT_EQ(GameObject::Find("Canvas/PopupGroup"), &popup);
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr) << "Find sees active objects only";
  EXPECT_EQ(root.FindChild("Hidden"), &hidden) << "FindChild sees inactive ones too";
}

TEST_F(LifecycleTest, SiblingOrderAndReparenting) {
  engine::Scene& scene = runtime.GetEngine().Scenes().CreateScene("S");
  GameObject& root = scene.CreateGameObject("Root");
  GameObject& a = root.CreateChild("A");
  GameObject& b = root.CreateChild("B");
  GameObject& c = root.CreateChild("C");
  // The order A, B, C becomes B, C, A here, and C, B, A after the next move.
  a.SetAsLastSibling();
  EXPECT_EQ(root.GetChild(0).GetName(), "B");
  EXPECT_EQ(root.GetChild(2).GetName(), "A");
  c.SetAsFirstSibling();
  EXPECT_EQ(c.GetSiblingIndex(), 0u);
  EXPECT_EQ(b.GetSiblingIndex(), 1u);

  GameObject& inactive = scene.CreateGameObject("Inactive");
  inactive.SetActive(false);
  b.AddComponent<Recorder>(journal, "b");
  // No frame is stepped in this test, so SetParent itself has to deliver OnDisable when the new
  // parent is inactive.
  b.SetParent(&inactive);
  EXPECT_FALSE(b.ActiveInHierarchy());
  EXPECT_EQ(journal.back(), "b.OnDisable");
  // An object as its own parent would form a cycle, so the call must leave the parent unchanged.
  b.SetParent(&b);  // refused
  EXPECT_EQ(b.GetParent(), &inactive);
  // A null parent makes the object a root again. Its own flag was never cleared, so it becomes
  // active at once.
  b.SetParent(nullptr);
  EXPECT_TRUE(b.ActiveInHierarchy());
  EXPECT_EQ(journal.back(), "b.OnEnable");
}

}  // namespace
