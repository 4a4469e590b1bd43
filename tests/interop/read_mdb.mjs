// Prints one table of a Jet file as CSV, read by mdb-reader: the header line, then one
// line per row; texts quoted with doubled quotes, NULL as nothing, binary data as
// upper-case hex, dates as "YYYY-MM-DD HH:MM:SS", currency amounts bare, GUIDs as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}". Usage: node read_mdb.mjs FILE TABLE [PASSWORD]
import { readFileSync } from "node:fs";
import MDBReader from "mdb-reader";

const [file, tableName, password] = process.argv.slice(2);
const reader = new MDBReader(readFileSync(file), password ? { password } : {});
const table = reader.getTable(tableName);
const columns = table.getColumnNames();
const types = Object.fromEntries(table.getColumns().map((c) => [c.name, c.type]));
const quote = (text) => '"' + text.replaceAll('"', '""') + '"';
const cell = (value, type) => {
  if (value === null || value === undefined) return "";
  if (type === "currency") return value;
  if (type === "repid") return quote("{" + value.toUpperCase() + "}");
  if (typeof value === "string") return quote(value);
  if (typeof value === "boolean") return value ? "1" : "0";
  if (Buffer.isBuffer(value)) return quote(value.toString("hex").toUpperCase());
  if (value instanceof Date) {
    const two = (n) => String(n).padStart(2, "0");
    return quote(`${value.getUTCFullYear()}-${two(value.getUTCMonth() + 1)}-${two(value.getUTCDate())} ` +
                 `${two(value.getUTCHours())}:${two(value.getUTCMinutes())}:${two(value.getUTCSeconds())}`);
  }
  return String(value);
};
let out = columns.join(",") + "\n";
for (const row of table.getData()) out += columns.map((c) => cell(row[c], types[c])).join(",") + "\n";
process.stdout.write(out);
