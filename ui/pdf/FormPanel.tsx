// The form panel: one control per field of the PDF, and "Save field values".
import type { PdfFieldRecord } from "../host/host";
import { isCheckedValue } from "./marks";

interface FormPanelProps {
  fields: readonly PdfFieldRecord[];
  values: Readonly<Record<string, string>>;
  onChange: (name: string, value: string) => void;
  onSave: () => void;
}

export function FormPanel({ fields, values, onChange, onSave }: FormPanelProps) {
  return (
    <aside class="pdf-forms" aria-labelledby="pdf-forms-title">
      <h2 id="pdf-forms-title">Form fields</h2>
      {fields.map((field, index) => (
        <FieldControl key={field.name} id={`pdf-field-${index}`} field={field} value={values[field.name] ?? ""} onChange={onChange} />
      ))}
      <button type="button" class="btn btn-primary" onClick={onSave}>
        Save field values
      </button>
    </aside>
  );
}

interface FieldControlProps {
  id: string;
  field: PdfFieldRecord;
  value: string;
  onChange: (name: string, value: string) => void;
}

function FieldControl({ id, field, value, onChange }: FieldControlProps) {
  if (field.type === "checkbox") {
    return (
      <label class="pdf-field pdf-field-check" for={id}>
        <input
          id={id}
          type="checkbox"
          name={field.name}
          checked={isCheckedValue(value)}
          onChange={(event) => onChange(field.name, event.currentTarget.checked ? "true" : "false")}
        />
        {field.name}
      </label>
    );
  }
  return (
    <div class="pdf-field">
      <label for={id}>{field.name}</label>
      {field.options && field.options.length > 0 ? (
        <select id={id} name={field.name} value={value} onChange={(event) => onChange(field.name, event.currentTarget.value)}>
          {!field.options.includes(value) && <option value={value}>{value}</option>}
          {field.options.map((option) => (
            <option key={option} value={option}>
              {option}
            </option>
          ))}
        </select>
      ) : (
        <input id={id} type="text" name={field.name} value={value} onInput={(event) => onChange(field.name, event.currentTarget.value)} />
      )}
    </div>
  );
}
