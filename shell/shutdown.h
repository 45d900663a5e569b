// Shutdown: releases what start-up loaded and leaves the game library.
#pragma once

void shut_down();
