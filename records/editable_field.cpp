// The editor's view of a record field.
#include "records/editable_field.h"

namespace records {

screen::FieldRef EditableField(AddressRecord& record, RecordField field) {
  return VisitField(record, field, [](auto& text) { return screen::FieldRef(text); });
}

}  // namespace records
