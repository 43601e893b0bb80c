#pragma once
// Private to the cycle folder.
