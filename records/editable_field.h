// A record's text field as the field editor takes it, for the screens that
// edit records field by field.
#pragma once

#include "record_data/address_record.h"
#include "screen/edit_field.h"

namespace records {

screen::FieldRef EditableField(AddressRecord& record, RecordField field);

}  // namespace records
