#pragma once

// Makes the staff rooms and the staff kinds nameable in data.
void RegisterStaffComponents();
