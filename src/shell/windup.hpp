// Wind-up before a fatal stop: the fatal paths of the print module and the message buffer run
// it so that the files written so far (the results interface files among them) stay readable.
// The floors above register their closing actions at start-up; the first call runs them in the
// order of registration and returns; a call while the wind-up is already running (the wind-up
// flag set) reports that the model file could not be saved and stops.
#pragma once

namespace pelmox {

// An action of the wind-up: closes the files of one layer.
using WindUpAction = void (*)();

// Adds ACTION to the end of the wind-up's list; an action already in the list is not added
// again, so that a start-up run twice registers each action once.
void addWindUpAction(WindUpAction action);
// Empties the list of wind-up actions.
void clearWindUpActions();

// Writes " ***** WINDUP ROUTINE FOR RIZODIR CALLED" on the print unit; with the wind-up
// flag clear it sets the flag, runs the registered actions and returns; with the flag set it
// reports the failed save, ends the module (PGMEND) and stops with status 1.
void WINDUP();

}  // namespace pelmox
