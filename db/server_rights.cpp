#include "db/server_rights.h"

#include "db/postgres.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"

namespace db {

namespace {

// The server cuts longer names short, so two departments' names could meet.
constexpr std::size_t kLongestRoleName = 63;

// Whose rows a department's role may write, as row-level policies. The functions run with
// the caller's rights (a department reads every table anyway), so current_user is the login
// role; tessory_role_dept() maps it to its DeptID (db/postgres.cpp). The table owner (the
// office) passes every policy; a role without a department passes none that writes.
constexpr const char* kRightsScript = R"(
CREATE OR REPLACE FUNCTION tessory_whole(text) RETURNS bigint LANGUAGE sql IMMUTABLE
  AS $$ SELECT CASE WHEN $1 ~ '^\s*-?[0-9]{1,18}\s*$' THEN trim($1)::bigint END $$;
-- A scheduling task is the department's when its ID lies in param2 + 1 ... param2 + 999.
CREATE OR REPLACE FUNCTION tessory_own_crc_task(task_id bigint) RETURNS boolean LANGUAGE sql STABLE
  AS $$ SELECT EXISTS (SELECT 1 FROM "system" s WHERE s.deptid = tessory_role_dept()
         AND task_id > tessory_whole(s.param2) AND task_id < tessory_whole(s.param2) + 1000) $$;
CREATE OR REPLACE FUNCTION tessory_own_task_code(task_code text) RETURNS boolean LANGUAGE sql STABLE
  AS $$ SELECT EXISTS (SELECT 1 FROM crctask t
         WHERE t.编号 = task_code AND tessory_own_crc_task(t.id)) $$;
-- A cell may hold no task or one of the department's.
CREATE OR REPLACE FUNCTION tessory_may_hold(task_code text) RETURNS boolean LANGUAGE sql STABLE
  AS $$ SELECT task_code = '' OR tessory_own_task_code(task_code) $$;
-- A course-plan task is the department's when its class is (a class without a row counts
-- for the department that makes the task) and its ID lies above the department's param1
-- and at most at the next department's param1.
CREATE OR REPLACE FUNCTION tessory_own_plan_task(task_id bigint, class_code text) RETURNS boolean
  LANGUAGE sql STABLE
  AS $$ SELECT EXISTS (SELECT 1 FROM "system" s WHERE s.deptid = tessory_role_dept()
         AND task_id > tessory_whole(s.param1)
         AND task_id <= COALESCE((SELECT min(tessory_whole(o.param1)) FROM "system" o
                                  WHERE tessory_whole(o.param1) > tessory_whole(s.param1)),
                                 9223372036854775807)
         AND COALESCE((SELECT COALESCE(c.教学部, '') FROM class c WHERE c.班号 = class_code
                       ORDER BY c.id LIMIT 1), s.deptid) = s.deptid) $$;
CREATE OR REPLACE FUNCTION tessory_role_dept_name() RETURNS text LANGUAGE sql STABLE
  AS $$ SELECT dept FROM "system" WHERE deptid = tessory_role_dept() ORDER BY id LIMIT 1 $$;

ALTER TABLE curriculum ENABLE ROW LEVEL SECURITY;
ALTER TABLE crctask ENABLE ROW LEVEL SECURITY;
ALTER TABLE courseplantask ENABLE ROW LEVEL SECURITY;
ALTER TABLE cclog ENABLE ROW LEVEL SECURITY;
ALTER TABLE tasknotime ENABLE ROW LEVEL SECURITY;
ALTER TABLE tasknoroom ENABLE ROW LEVEL SECURITY;
DROP POLICY IF EXISTS tessory_read ON curriculum;
DROP POLICY IF EXISTS tessory_read ON crctask;
DROP POLICY IF EXISTS tessory_read ON courseplantask;
DROP POLICY IF EXISTS tessory_read ON cclog;
DROP POLICY IF EXISTS tessory_read ON tasknotime;
DROP POLICY IF EXISTS tessory_read ON tasknoroom;
DROP POLICY IF EXISTS tessory_dept_update ON curriculum;
DROP POLICY IF EXISTS tessory_dept_insert ON crctask;
DROP POLICY IF EXISTS tessory_dept_update ON crctask;
DROP POLICY IF EXISTS tessory_dept_delete ON crctask;
DROP POLICY IF EXISTS tessory_dept_insert ON courseplantask;
DROP POLICY IF EXISTS tessory_dept_update ON courseplantask;
DROP POLICY IF EXISTS tessory_dept_insert ON cclog;
DROP POLICY IF EXISTS tessory_dept_insert ON tasknotime;
DROP POLICY IF EXISTS tessory_dept_delete ON tasknotime;
DROP POLICY IF EXISTS tessory_dept_insert ON tasknoroom;
DROP POLICY IF EXISTS tessory_dept_delete ON tasknoroom;
CREATE POLICY tessory_read ON curriculum FOR SELECT USING (true);
CREATE POLICY tessory_read ON crctask FOR SELECT USING (true);
CREATE POLICY tessory_read ON courseplantask FOR SELECT USING (true);
CREATE POLICY tessory_read ON cclog FOR SELECT USING (true);
CREATE POLICY tessory_read ON tasknotime FOR SELECT USING (true);
CREATE POLICY tessory_read ON tasknoroom FOR SELECT USING (true);
-- The old row filters (another's lesson stays as it is) and the new one must pass too.
CREATE POLICY tessory_dept_update ON curriculum FOR UPDATE
  USING (tessory_may_hold(排课任务编号)) WITH CHECK (tessory_may_hold(排课任务编号));
CREATE POLICY tessory_dept_insert ON crctask FOR INSERT WITH CHECK (tessory_own_crc_task(id));
-- The ID is no column a department may update, so the new row's ID is the old one's: a
-- change of another's task is refused aloud rather than left undone unseen.
CREATE POLICY tessory_dept_update ON crctask FOR UPDATE
  USING (true) WITH CHECK (tessory_own_crc_task(id));
CREATE POLICY tessory_dept_delete ON crctask FOR DELETE USING (tessory_own_crc_task(id));
CREATE POLICY tessory_dept_insert ON courseplantask FOR INSERT
  WITH CHECK (tessory_own_plan_task(id, 班号));
CREATE POLICY tessory_dept_update ON courseplantask FOR UPDATE
  USING (tessory_own_plan_task(id, 班号)) WITH CHECK (tessory_own_plan_task(id, 班号));
CREATE POLICY tessory_dept_insert ON cclog FOR INSERT WITH CHECK (人员 = tessory_role_dept_name());
-- The time and room wishes of its own tasks.
CREATE POLICY tessory_dept_insert ON tasknotime FOR INSERT WITH CHECK (tessory_own_task_code(排课任务编号));
CREATE POLICY tessory_dept_delete ON tasknotime FOR DELETE USING (tessory_own_task_code(排课任务编号));
CREATE POLICY tessory_dept_insert ON tasknoroom FOR INSERT WITH CHECK (tessory_own_task_code(排课任务编号));
CREATE POLICY tessory_dept_delete ON tasknoroom FOR DELETE USING (tessory_own_task_code(排课任务编号));

-- For this run only: a role made (or found made by this database), mapped, and granted.
CREATE OR REPLACE FUNCTION pg_temp.tessory_set_up_role(new_role text, dept text, note text)
  RETURNS void LANGUAGE plpgsql AS $f$
DECLARE
  kept text;
  sch text := current_schema();
  col_list text;
  r record;
BEGIN
  SELECT shobj_description(oid, 'pg_authid') INTO kept FROM pg_roles WHERE rolname = new_role;
  IF FOUND THEN
    IF kept IS DISTINCT FROM note THEN
      RAISE EXCEPTION '登录角色 % 已经存在，不是为本数据库建的（%）；没有做任何改动',
        new_role, COALESCE(kept, '没有说明');
    END IF;
  ELSE
    EXECUTE format('CREATE ROLE %I LOGIN', new_role);
    EXECUTE format('COMMENT ON ROLE %I IS %L', new_role, note);
  END IF;
  INSERT INTO tessory_roles (role_name, dept_id) VALUES (new_role, dept)
    ON CONFLICT (role_name) DO UPDATE SET dept_id = excluded.dept_id;
  EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', sch, new_role);
  IF dept = '' THEN
    -- The office owns the college: every table, view and function of the program.
    IF NOT (SELECT rolsuper FROM pg_roles WHERE rolname = current_user) THEN
      EXECUTE format('GRANT %I TO %I', new_role, current_user);
    END IF;
    EXECUTE format('GRANT CREATE ON SCHEMA %I TO %I', sch, new_role);
    FOR r IN SELECT c.oid::regclass AS name, c.relkind FROM pg_class c
             WHERE c.relnamespace = sch::regnamespace AND c.relkind IN ('r', 'p', 'v')
               AND c.relowner <> new_role::regrole LOOP
      EXECUTE format('ALTER %s %s OWNER TO %I', CASE r.relkind WHEN 'v' THEN 'VIEW' ELSE 'TABLE' END,
                     r.name, new_role);
    END LOOP;
    FOR r IN SELECT p.oid::regprocedure AS name FROM pg_proc p
             WHERE p.pronamespace = sch::regnamespace AND (p.proname LIKE 'tessory\_%' OR p.proname = 'instr')
               AND p.proowner <> new_role::regrole LOOP
      EXECUTE format('ALTER FUNCTION %s OWNER TO %I', r.name, new_role);
    END LOOP;
    FOR r IN SELECT t.oid::regtype AS name FROM pg_type t
             WHERE t.typnamespace = sch::regnamespace AND t.typtype = 'd' AND t.typname LIKE 'tessory\_%'
               AND t.typowner <> new_role::regrole LOOP
      EXECUTE format('ALTER DOMAIN %s OWNER TO %I', r.name, new_role);
    END LOOP;
    RETURN;
  END IF;
  EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA %I TO %I', sch, new_role);
  EXECUTE format('GRANT UPDATE (是否已排, 排课任务编号, 排课权重, 备注) ON curriculum TO %I', new_role);
  SELECT string_agg(format('%I', attname), ', ') INTO col_list FROM pg_attribute
    WHERE attrelid = 'crctask'::regclass AND attnum > 0 AND NOT attisdropped AND attname NOT IN ('id', '编号');
  EXECUTE format('GRANT INSERT, DELETE, UPDATE (%s) ON crctask TO %I', col_list, new_role);
  SELECT string_agg(format('%I', attname), ', ') INTO col_list FROM pg_attribute
    WHERE attrelid = 'courseplantask'::regclass AND attnum > 0 AND NOT attisdropped
      AND attname NOT IN ('id', '任务编号');
  EXECUTE format('GRANT INSERT, UPDATE (%s) ON courseplantask TO %I', col_list, new_role);
  EXECUTE format('GRANT INSERT ON cclog TO %I', new_role);
  EXECUTE format('GRANT INSERT, DELETE ON tasknotime, tasknoroom TO %I', new_role);
  -- The write lock every writing transaction takes, and the count of writes.
  EXECUTE format('GRANT UPDATE ON tessory_data_version TO %I', new_role);
END $f$;
)";

std::string checkedRoleName(std::string name) {
    if (name.size() > kLongestRoleName)
        throw Error("登录角色名 " + name + " 超过 " + std::to_string(kLongestRoleName) +
                    " 字节，服务器会把它截短；请用较短的数据库名或教学部编号");
    return name;
}

}  // namespace

std::string officeRoleName(const std::string& database) {
    return database + "_office";
}

std::string deptRoleName(const std::string& database, const std::string& deptId) {
    return database + "_dept_" + deptId;
}

std::vector<ServerRole> initServerRights(const std::string& uri) {
    if (!Connection::isServerTarget(uri))
        throw Error("server-init 只用于数据库服务器上的数据库（postgresql://…）；" + uri +
                    " 是文件，文件没有登录角色");
    Connection c;
    c.setTarget(uri, "");
    c.open();
    const std::string user = toText(c.scalar("SELECT current_user"));
    if (toInteger(c.scalar(
            "SELECT rolsuper OR rolcreaterole FROM pg_roles WHERE rolname = current_user")) != 1)
        throw Error("登录角色 " + user +
                    " 不能建立角色：请以超级用户（如 postgres）或有 CREATEROLE " +
                    "权限的角色运行 server-init");
    if (c.tableAndViewNames().empty()) {
        c.close();
        schema::createDatabase(uri, "");
        c.open();
    } else {
        schema::checkProgramFile(c);
    }

    const std::string database = toText(c.scalar("SELECT current_database()"));
    std::vector<ServerRole> roles = {{checkedRoleName(officeRoleName(database)), "", ""}};
    {
        Query q(c);
        q.open("SELECT DeptID, Dept FROM \"system\" ORDER BY ID");
        for (q.first(); !q.eof(); q.next()) {
            const std::string deptId = q["DeptID"].asText();
            bool seen = false;
            for (const auto& r : roles) seen = seen || r.deptId == deptId;
            if (!seen && !deptId.empty())
                roles.push_back(
                    {checkedRoleName(deptRoleName(database, deptId)), deptId, q["Dept"].asText()});
        }
    }
    Transaction t(c);
    c.server().runScript(kRightsScript);
    for (const auto& role : roles)
        c.scalar("SELECT pg_temp.tessory_set_up_role(?, ?, ?)",
                 {role.name, role.deptId,
                  "tessory " + database + " " +
                      (role.deptId.empty() ? "office" : "dept " + role.deptId)});
    t.commit();
    return roles;
}

}  // namespace db
