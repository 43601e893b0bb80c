#pragma once
// A widget header: the upper layer of this fixture.
