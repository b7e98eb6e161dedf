#pragma once

// Makes the sites and the pieces that dress their unlocking nameable in templates and scenes.
void RegisterSiteComponents();
