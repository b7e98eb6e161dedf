#pragma once

// Makes the global signal hub nameable in scenes.
void RegisterFoundationComponents();
