#pragma once

#include <QtGlobal>

// The approval flag of a delivery (T_ContractFHXX), for the deliveries tab
// and the report window alike. The approval writes only a delivery that is
// still as it was read, so a change by another workstation in between is
// never overwritten.
namespace Deliveries {

struct Delivery {
    qint64 id = 0;
    int issp = 0;

    bool approved() const { return issp != 0; }
};

// False when the delivery is gone.
bool ReadDelivery(qint64 id, Delivery *delivery);
// Approves or withdraws the approval; false when nothing was written. Tests
// the operator's permission item itself and throws Pub_Common::Refusal,
// writing nothing, for an operator without it.
bool SetDeliveryApproval(const Delivery &seen, bool approve);

// Shown when another workstation changed the delivery between the read and the write.
inline constexpr char16_t DeliveryChangedText[]
    = u"所选的发货记录已被其他用户修改，本次操作未执行。请刷新后重试。";

} // namespace Deliveries
