/*
 * Buffers raw input and, on each Process call, turns it into handler calls on game objects. Every
 * event first updates the shared input state, then takes the pointer, text, key or back path. A
 * press stores in its m_pointers entry which object holds the press and which one could be
 * dragged; later moves and the release work from that entry, so it is erased as the very last
 * step. Handlers are found per interface by walking up the parents from the object hit, while text
 * and keys go to the selected control alone.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/IBeginDragHandler.h"
#include "platform/ui/IDragHandler.h"
#include "platform/ui/IEndDragHandler.h"
#include "platform/ui/IInitializePotentialDragHandler.h"
#include "platform/ui/IPointerClickHandler.h"
#include "platform/ui/IPointerDownHandler.h"
#include "platform/ui/IPointerEnterHandler.h"
#include "platform/ui/IPointerExitHandler.h"
#include "platform/ui/IPointerUpHandler.h"
#include "platform/ui/Selectable.h"

namespace ui {

namespace {

// The enabled components of `object` that implement handler H.
template <typename H>
std::vector<engine::Ref<engine::Component>> HandlersOn(engine::GameObject& object) {
  // References are collected before any handler is called, so a handler that adds or removes
  // components cannot upset this index loop.
  std::vector<engine::Ref<engine::Component>> found;
  for (size_t i = 0; i < object.ComponentCount(); ++i) {
    engine::Component& component = object.GetComponentAt(i);
    if (component.IsActiveAndEnabled() && dynamic_cast<H*>(&component) != nullptr)
      found.emplace_back(&component);
  }
  return found;
}

// Calls H on every implementing component of `object`; false when none implements it.
template <typename H, typename Call>
bool Execute(engine::GameObject* object, Call call) {
  if (object == nullptr || !object->IsAlive())
    return false;
  const auto handlers = HandlersOn<H>(*object);
  for (const auto& ref : handlers) {
    // An earlier handler in this loop may have destroyed the component; its reference then yields
    // null and it is skipped.
    if (engine::Component* component = ref.Get())
      call(*dynamic_cast<H*>(component));
  }
  return !handlers.empty();
}

// The nearest object, from `start` up, with an H handler.
template <typename H>
engine::GameObject* GetEventHandler(engine::GameObject* start) {
  for (engine::GameObject* node = start; node != nullptr; node = node->GetParent()) {
    // A dead node or one without an enabled handler is passed over, and the walk goes on at its
    // parent.
    if (node->IsAlive() && !HandlersOn<H>(*node).empty())
      return node;
  }
  return nullptr;
}

// Calls the nearest object with a handler and stops there; its ancestors get nothing. Returns that
// object, or null when there is none, which Execute accepts.
template <typename H, typename Call>
engine::GameObject* ExecuteHierarchy(engine::GameObject* start, Call call) {
  engine::GameObject* handler = GetEventHandler<H>(start);
  Execute<H>(handler, call);
  return handler;
}

// Ordered from the object up to its root, which HandleEnterExit relies on; null gives an empty
// chain.
std::vector<engine::GameObject*> Chain(engine::GameObject* object) {
  std::vector<engine::GameObject*> chain;
  for (engine::GameObject* node = object; node != nullptr; node = node->GetParent())
    chain.push_back(node);
  return chain;
}

// Gives 0 when no engine is current, so a press can still be processed.
double NowMs() {
  engine::Engine* engine = engine::Engine::TryCurrent();
  return engine != nullptr ? engine->GetTime().UnscaledMs() : 0.0;
}

}  // namespace

EventSystem::EventSystem(GraphicRaycaster& raycaster) : m_raycaster(raycaster) {}

void EventSystem::QueuePointerDown(int pointerId, Vector2 position) {
  m_queue.push_back({RawEvent::Kind::Down, pointerId, position, {}, Key::Return});
}

void EventSystem::QueuePointerMove(int pointerId, Vector2 position) {
  m_queue.push_back({RawEvent::Kind::Move, pointerId, position, {}, Key::Return});
}

void EventSystem::QueuePointerUp(int pointerId, Vector2 position) {
  m_queue.push_back({RawEvent::Kind::Up, pointerId, position, {}, Key::Return});
}

void EventSystem::QueueBackKey() {
  m_queue.push_back({RawEvent::Kind::Back, 0, {}, {}, Key::Escape});
}

void EventSystem::QueueText(std::string text) {
  m_queue.push_back({RawEvent::Kind::Text, 0, {}, std::move(text), Key::Return});
}

void EventSystem::QueueKey(Key key) {
  m_queue.push_back({RawEvent::Kind::Key, 0, {}, {}, key});
}

void EventSystem::Process() {
  m_input.BeginFrame();
  // The queue is taken out before dispatching, so input queued by a handler waits for the next
  // Process call instead of growing the list being walked. The clear is needed because a
  // moved-from deque has no guaranteed content.
  auto events = std::move(m_queue);
  m_queue.clear();
  for (const RawEvent& event : events)
    Dispatch(event);
}

void EventSystem::Dispatch(const RawEvent& event) {
  switch (event.kind) {
    case RawEvent::Kind::Down:
      // The input state is updated before the handlers run, so a handler that reads Input() sees
      // this event already applied.
      m_input.PointerDown(event.pointerId, event.position);
      PointerDown(event.pointerId, event.position);
      break;
    case RawEvent::Kind::Move:
      m_input.PointerMove(event.pointerId, event.position);
      PointerMove(event.pointerId, event.position);
      break;
    case RawEvent::Kind::Up:
      m_input.PointerUp(event.pointerId, event.position);
      PointerUp(event.pointerId, event.position);
      break;
    case RawEvent::Kind::Back:
      m_input.BackKey();
      onBackKey.Invoke();
      break;
    case RawEvent::Kind::Text:
      if (Selectable* selected = m_selected.Get())
        selected->OnTextInput(event.text);
      break;
    case RawEvent::Kind::Key:
      if (Selectable* selected = m_selected.Get())
        selected->OnKey(event.key);
      break;
  }
}

// The result points into the map: entries of other pointers may come and go, but the release of
// this pointer erases it.
const PointerEventData* EventSystem::Pointer(int pointerId) const {
  auto it = m_pointers.find(pointerId);
  return it == m_pointers.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverUi(Vector2 screenPoint) const {
  return m_raycaster.Raycast(screenPoint) != nullptr;
}

void EventSystem::SetSelected(Selectable* selectable) {
  Selectable* previous = m_selected.Get();
  if (previous == selectable)
    return;
  // Stored before the callbacks, so both OnDeselect and OnSelect see the new selection through
  // CurrentSelected.
  m_selected = selectable;
  if (previous != nullptr)
    previous->OnDeselect();
  if (selectable != nullptr)
    selectable->OnSelect();
}

void EventSystem::SelectFromPress(engine::GameObject* hit) {
  Selectable* selectable = hit != nullptr ? hit->GetComponentInParent<Selectable>() : nullptr;
  // A disabled control counts as no control, so pressing it, or empty space, clears the selection.
  if (selectable != nullptr && !selectable->IsActiveAndEnabled())
    selectable = nullptr;
  // Pressing the selected control again selects it again: a text field whose edit ended
  // with Return takes typing once more.
  if (selectable != nullptr && selectable == m_selected.Get()) {
    selectable->OnSelect();
    return;
  }
  SetSelected(selectable);
}

// Sends exits and enters only for the part of the hierarchy that differs. Going from root/A/B to
// root/C exits B, then A, and enters C; root is in both chains and hears nothing. A null target
// exits the whole old chain.
void EventSystem::HandleEnterExit(PointerEventData& data, engine::GameObject* target) {
  engine::GameObject* previous = data.pointerEnter.Get();
  if (previous == target)
    return;
  const auto oldChain = Chain(previous);
  const auto newChain = Chain(target);
  auto inChain = [](const std::vector<engine::GameObject*>& chain, engine::GameObject* node) {
    return std::find(chain.begin(), chain.end(), node) != chain.end();
  };
  for (engine::GameObject* node : oldChain) {
    // From the first shared node upward both chains are the same, so the rest needs no check.
    if (inChain(newChain, node))
      break;
    Execute<IPointerExitHandler>(node, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  }
  // Changed between the two passes: exit handlers still find the old object in the data, enter
  // handlers the new one.
  data.pointerEnter = target;
  std::vector<engine::GameObject*> entering;
  for (engine::GameObject* node : newChain) {
    if (inChain(oldChain, node))
      break;
    entering.push_back(node);
  }
  // Collected from the target upward but called in reverse, so parents are entered before their
  // children.
  for (auto it = entering.rbegin(); it != entering.rend(); ++it)
    Execute<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void EventSystem::PointerDown(int pointerId, Vector2 position) {
  PointerEventData& data = m_pointers[pointerId];
  // A new press starts from default data, so nothing from an earlier press or hover of this
  // pointer id carries over.
  data = PointerEventData{};
  data.pointerId = pointerId;
  data.position = data.pressPosition = position;
  data.pressTimeMs = NowMs();
  data.pressed = true;
  data.eligibleForClick = true;
  const Camera* camera = nullptr;
  engine::GameObject* hit = m_raycaster.Raycast(position, &camera);
  data.pointerCurrentRaycast = hit;
  data.pressEventCamera = camera;
  HandleEnterExit(data, hit);
  SelectFromPress(hit);
  engine::GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
      hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // An object that handles clicks but not downs must still hold the press, or PointerUp would have
  // nothing to compare and no click would follow.
  if (pressed == nullptr)
    pressed = GetEventHandler<IPointerClickHandler>(hit);
  data.pointerPress = pressed;
  data.rawPointerPress = hit;
  // Looked up separately from the press, so the two can differ, as with a button inside a
  // draggable list.
  data.pointerDrag = GetEventHandler<IDragHandler>(hit);
  Execute<IInitializePotentialDragHandler>(
      data.pointerDrag.Get(),
      [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::PointerMove(int pointerId, Vector2 position) {
  // Creates the entry for a pointer that is not down, which is how hovering is tracked.
  PointerEventData& data = m_pointers[pointerId];
  data.pointerId = pointerId;
  data.delta = position - data.position;
  data.position = position;
  engine::GameObject* hit = m_raycaster.Raycast(position);
  data.pointerCurrentRaycast = hit;
  HandleEnterExit(data, hit);
  if (data.pressed)
    ProcessDrag(data);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  engine::GameObject* drag = data.pointerDrag.Get();
  if (drag == nullptr)
    return;
  if (!data.dragging) {
    // Measured from the press position, not from the last move, so slow movement adds up. With the
    // threshold at 10, a press at (0,0) moved to (6,0) stays a press; at (6,8) the distance is 10
    // and the drag starts.
    const bool far = Vector2::Distance(data.pressPosition, data.position) >= dragThreshold;
    if (data.useDragThreshold && !far)
      return;
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    // Set after the call, so OnBeginDrag still sees dragging as false. The drag starts even if the
    // object has no begin handler.
    data.dragging = true;
  }
  // Once dragging, the press is over: it gets its up now and never clicks.
  if (engine::GameObject* press = data.pointerPress.Get(); press != nullptr && press != drag) {
    // Reached only when another object holds the press. If the dragged object holds it itself, its
    // up waits for the release and eligibleForClick is left as it was.
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  // Read again through the reference, since a handler called above may have destroyed the dragged
  // object or changed pointerDrag.
  Execute<IDragHandler>(data.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::PointerUp(int pointerId, Vector2 position) {
  auto it = m_pointers.find(pointerId);
  if (it == m_pointers.end())
    return;
  PointerEventData& data = it->second;
  // A release at a new position first counts as a move, so hover and drag are current before the
  // up. The map entry stays in place, so `data` remains valid.
  if (position != data.position)
    PointerMove(pointerId, position);
  engine::GameObject* hit = m_raycaster.Raycast(position);
  engine::GameObject* press = data.pointerPress.Get();
  Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // Resolved from the release point and compared with the press holder: pressing a button's label
  // and releasing on its icon still clicks, as both lead to the button. The lookup follows the up
  // call, so a handler disabled there gets no click.
  engine::GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
  if (press != nullptr && press == clickHandler && data.eligibleForClick)
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  if (data.dragging) {
    Execute<IEndDragHandler>(data.pointerDrag.Get(),
                             [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  // The press state is reset before the exits go out, so exit handlers see a released pointer.
  data.pressed = false;
  data.dragging = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  data.pointerDrag = nullptr;
  HandleEnterExit(data, nullptr);
  // Destroys `data`, so nothing may use it after this.
  m_pointers.erase(pointerId);
}

}  // namespace ui
