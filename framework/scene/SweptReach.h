#pragma once

class TCamera;
class TFmxObject;

// How far from a camera's line of sight the text at and below a root can ever show
// while the animations hanging in the scene turn it: what a view must hold so that no
// frame of a spinning or tumbling grid runs past its edges. Each reach is the tangent
// of the angle between the line of sight and the farthest ray to the text, across
// (left and right) and down (up and down); the camera's field of view must be at least
// twice that angle in each direction.
//
// Text that nothing turns stays within its box as it stands. Text that turns only
// about its own depth axis, facing the camera, sweeps the disc its box's corners draw.
// Text that turns any other way sweeps the sphere round its box, whose silhouette
// perspective widens where it lies off the line of sight. Text hanging under a turning
// object sweeps the disc or sphere of its distance from that object's centre.
struct TSweptReach {
    float across = 0;
    float down = 0;
    // Whether nothing was found to reach: no text, or none visible.
    bool empty = true;
};

TSweptReach SweptReach(TFmxObject* root, const TCamera& camera);
