// Accelerator tables: the device keeps each table's entries under its handle.
#pragma once

namespace device {

void ClearAcceleratorTables();

}  // namespace device
