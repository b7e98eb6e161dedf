#pragma once

// Makes the item and container components known to templates and scenes. Safe to call more
// than once; start-up calls it before the first scene loads.
void RegisterItemComponents();
