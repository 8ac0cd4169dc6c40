#pragma once
// Binds a skinned button to an action: the button takes the action's caption, visibility and
// enabled state at once and at every later change, until it is bound to another action.

class TCustomAction;
class TspSkinButton;

void FollowAction(TspSkinButton* Button, TCustomAction* Action);
