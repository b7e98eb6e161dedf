#pragma once

// Makes the service start-up and the notification manager nameable in scenes.
void RegisterServiceComponents();
