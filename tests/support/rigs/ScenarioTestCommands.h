#pragma once

namespace Testing {

// The test commands of the scenario tests, under names of their own; they set
// the conductor's fields as the real commands will:
//   <t_say text="...">   appends the text's characters, hidden, to the current window
//   <t_pb>               the page end: wait start := now, restart, page line; answers 5
//   <t_wait time="N" key="1">  a timed or key wait; answers 2 (key) or 3
//   <t_answer id="N">    answers N
//   <t_voice name="v">   the page's voice: loaded, played, its end reported to the window
// Linking this file registers them.
void LinkScenarioTestCommands();

} // namespace Testing
