#pragma once
// The payout history of the demo office at the program's first start, so that the cheque
// register and both payout cancellations show real rows to a new user. The test template of
// the demo keeps no history.
#include "TnDMConexao.h"

// Company 1 of the demo. When the company has no receipt yet, the receipts of 11/2025 and
// 12/2025 are generated, their tenant titles settled on the due date and their owner titles on
// the 15th of the next month. Then the settled owner titles of 11/2025 are paid out by cheque
// from the company's account 1 (one cheque and one batch per owner, numbers from 1001) and
// those of 12/2025 in cash (one batch per owner), each posted to the financial module when
// the company integrates and the posting accepts it. All in one transaction; answers how many
// payouts were written (0 when the company has no settled owner title to pay).
int GerarHistoricoRepasses(kiv::db::TnDMConexao& con);
