/*
 * Both setters run under one transaction that is committed only after both return, so the edition
 * and department are stored together.
 */
#include "business/edition_switch.h"

#include "db/transaction.h"

namespace business {

void SetEditionAndDept(db::Connection& connection, TVerType& ver, TCurrentDept& dept,
                       const std::string& verName, const std::string& deptName) {
    db::Transaction tx(connection);
    ver.SetActiveVer(verName);
    dept.SetActiveDept(deptName);
    tx.commit();
}

}  // namespace business
