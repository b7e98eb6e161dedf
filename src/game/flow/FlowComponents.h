#pragma once

// Makes the application's manager, the loading manager and the world registry nameable in
// scenes.
void RegisterFlowComponents();
